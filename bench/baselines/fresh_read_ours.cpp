// A fresh process's first GETINI: file, section, entry as arguments; prints the value.
#include <cstdio>

#include "runtime/settings.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::string value = rt::GETINI(argv[2], argv[3], "", argv[1]);
    std::puts(value.c_str());
    return value.empty() ? 1 : 0;
}
