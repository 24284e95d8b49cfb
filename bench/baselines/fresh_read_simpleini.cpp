// A fresh process's first read with SimpleIni: file, section, entry as arguments; prints the value.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    CSimpleIniA ini;
    if (ini.LoadFile(argv[1]) < 0) return 1;
    const char* value = ini.GetValue(argv[2], argv[3], nullptr);
    if (!value) return 1;
    std::puts(value);
    return 0;
}
