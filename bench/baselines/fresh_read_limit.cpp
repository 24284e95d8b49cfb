// A fresh process's first read at the limit: file, section, entry as arguments; prints the value.
#include <cstdio>

#include "bench/ini_files.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::string value = bench::LimitRead(argv[1], argv[2], argv[3]);
    std::puts(value.c_str());
    return value.empty() ? 1 : 0;
}
