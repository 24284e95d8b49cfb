// Settings: INI files and the registry, emulated in an INI file of its own.
//
// Names of sections and entries compare without regard to case; blanks around names and values
// are trimmed. Every write goes straight through and is atomic (temporary file, fsync, rename)
// under an advisory lock, so two running copies of the program never lose each other's writes.
// A read that cannot be served gives the default. A write that cannot be made leaves the file as
// it was and says why in the runtime's error state (ERRORCODE, StackErrstr, FILEERRORMSG); a
// write that is made, or that changes nothing, leaves ERRORCODE 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// The entry's text, or `defaultText` when the entry (or the file) is absent. An empty file name
// selects the program's own file (DefaultIniFile).
[[nodiscard]] std::string GETINI(const std::string& section, const std::string& entry, const std::string& defaultText,
                                 const std::string& fileName);

// Writes the entry; an omitted value (nullopt) removes it. Names the INI form cannot carry
// (see IniNameIsValid) and values holding a line break or NUL are refused: nothing is written.
void PUTINI(const std::string& section, const std::string& entry, const std::optional<std::string>& value,
            const std::string& fileName);

// The names of the section's entries, in the file's order; none when the section or the file is absent.
std::vector<std::string> IniEntryNames(const std::string& section, const std::string& fileName);

// The section's entries, each as GETINI reads it, all from one state of the file (one check of
// it): nullopt for an entry that is absent, or whose name (or the section's) cannot be read.
std::vector<std::optional<std::string>> GetIniEntries(const std::string& section,
                                                      const std::vector<std::string>& entries,
                                                      const std::string& fileName);

// One entry of a group of writes: the value, or nullopt to remove the entry.
struct IniChange {
    std::string section;
    std::string entry;
    std::optional<std::string> value;
};

// Writes the changes, in order, in one transaction (one lock, one parse, one rewrite): the file
// then holds all of them or none. A change PUTINI would refuse refuses the whole group.
void PutIniEntries(const std::vector<IniChange>& changes, const std::string& fileName);

// Registry values under a root key (by its numeric value, HKEY_CLASSES_ROOT = 0x80000000) and a
// key path ("Software\\Brindleworth"). An absent value reads as empty text.
[[nodiscard]] std::string GETREG(uint32_t root, const std::string& keyPath, const std::string& valueName);
// Writes a value; every value type is kept as its text.
void PUTREG(uint32_t root, const std::string& keyPath, const std::string& valueName, const std::string& value,
            int valueType);
void DELETEREG(uint32_t root, const std::string& keyPath, const std::string& valueName);
// The names of the key's values.
std::vector<std::string> RegValueNames(uint32_t root, const std::string& keyPath);

inline constexpr int RegSz = 1;  // value type of a string value

// $XDG_CONFIG_HOME/brindleworth/brindleworth.ini (default ~/.config/...).
std::string DefaultIniFile();
// The file that holds the emulated registry: registry.ini beside DefaultIniFile.
std::string RegistryFile();

// Whether a section or entry name can be written: not empty after trimming, no line break or
// NUL, no "]" in a section name, no "=" in an entry name and no ";", "#" or "[" at its start.
bool IniNameIsValid(const std::string& name, bool isSection);

// For benchmarks only: switches the fsync of each write off (false) or on (true, the default).
void SetIniSync(bool on);

}  // namespace rt
