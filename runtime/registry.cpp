// The registry, emulated in RegistryFile: one section per key ("ROOTNAME\path"), one entry per
// value. Key and value names compare without regard to case, as the registry's do.
#include <cstdio>

#include "runtime/settings.h"

namespace rt {

namespace {

// The predefined root keys by their numeric values, from 0x80000000 on.
constexpr const char* RootNames[] = {
    "HKEY_CLASSES_ROOT",     "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};
constexpr uint32_t FirstRoot = 0x80000000u;

std::string RootName(uint32_t root) {
    if (root >= FirstRoot && root - FirstRoot < std::size(RootNames)) return RootNames[root - FirstRoot];
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", root);
    return text;
}

std::string KeySection(uint32_t root, const std::string& keyPath) {
    return keyPath.empty() ? RootName(root) : RootName(root) + "\\" + keyPath;
}

}  // namespace

std::string GETREG(uint32_t root, const std::string& keyPath, const std::string& valueName) {
    return GETINI(KeySection(root, keyPath), valueName, "", RegistryFile());
}

void PUTREG(uint32_t root, const std::string& keyPath, const std::string& valueName, const std::string& value,
            int /*valueType*/) {
    PUTINI(KeySection(root, keyPath), valueName, value, RegistryFile());
}

void DELETEREG(uint32_t root, const std::string& keyPath, const std::string& valueName) {
    PUTINI(KeySection(root, keyPath), valueName, std::nullopt, RegistryFile());
}

std::vector<std::string> RegValueNames(uint32_t root, const std::string& keyPath) {
    return IniEntryNames(KeySection(root, keyPath), RegistryFile());
}

}  // namespace rt
