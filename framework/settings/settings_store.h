// The settings store: named text values kept from one run to the next in an INI file, in the
// registry or nowhere; typed reads, comma-separated fields, whole lists, and window placement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/queue.h"
#include "runtime/settings.h"
#include "runtime/threads.h"
#include "runtime/values.h"
#include "runtime/window.h"

namespace fw {

// Storage kinds (NVTYPE).
inline constexpr int32_t NvTypeIni = 0;
inline constexpr int32_t NvTypeRegistry = 1;
inline constexpr int32_t NvTypeNone = 2;

inline constexpr uint32_t DefaultRegistryRoot = 0x80000000u;  // HKEY_CLASSES_ROOT

// Length limits of the texts the store returns or joins.
inline constexpr std::size_t MaxEntryText = 1023;
inline constexpr std::size_t MaxFieldText = 999;
inline constexpr std::size_t MaxRecordText = 4999;
inline constexpr std::size_t MaxFileName = 259;

// Records a stored list count may run past the last stored record before it is taken as damaged.
inline constexpr int32_t MaxMissingRecordsInARow = 1000;

inline const std::string UnknownText = "---Unknown---";
inline const std::string SectorsSection = "__Dont_Touch_Me__";
inline const std::string SectorsEntry = "Sectors";

// The record of the sectors list.
struct SectorEntry {
    std::string FAMILY;
    std::string ITEM;
    std::string TYPE;
};

inline constexpr int32_t UnsetPlacement = INT32_MIN;  // no value in X, Y, W or H

struct WindowPlacement {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    uint8_t MAXIMIZED = 0;
    uint8_t MINIMIZED = 0;
    uint8_t GOT = 0;  // ReadPlacement found a stored placement
};

// Any runtime queue, as WriteList and ReadList walk it: its count, a fetch by position into its
// buffer and an append of its buffer.
class SettingsList {
public:
    template <class Record>
    SettingsList(rt::Queue<Record>& queue)
        : queue_(&queue),
          records_([](void* q) { return static_cast<rt::Queue<Record>*>(q)->Records(); }),
          get_([](void* q, std::size_t i) { static_cast<rt::Queue<Record>*>(q)->Get(i); }),
          add_([](void* q) { static_cast<rt::Queue<Record>*>(q)->Add(); }) {}

    std::size_t Records() const { return records_(queue_); }
    void Get(std::size_t position) const { get_(queue_, position); }
    void Add() const { add_(queue_); }

private:
    void* queue_;
    std::size_t (*records_)(void*);
    void (*get_)(void*, std::size_t);
    void (*add_)(void*);
};

class SettingsStore {
public:
    // Set by Setup, before the store is shared; read without the lock after.
    std::string FILENAME;  // INI: the file; registry: the key path of all sections
    int32_t NVTYPE = NvTypeIni;
    int32_t EXTRADATA = 0;  // registry root; 0: DefaultRegistryRoot
    rt::LockObject* CRITSECT = nullptr;
    rt::Queue<SectorEntry>* SECTORS GUARDED_BY(CRITSECT) PT_GUARDED_BY(CRITSECT) = nullptr;

    SettingsStore();  // creates CRITSECT
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Virtual operations, in the order of the table.
    virtual ~SettingsStore();  // destroys CRITSECT
    virtual std::string GetEntry(const std::string& section, const std::string& entry, const std::string& defaultText,
                                 const std::string& fileName);
    virtual void PutEntry(const std::string& section, const std::string& entry, const std::string& value,
                          const std::string& fileName);
    virtual void OnSetup();
    virtual void EraseEntry(const std::string& section, const std::string& entry);
    virtual void OnShutdown();

    // Sets the store up and loads the sectors list.
    void Setup(const std::string& fileName, int32_t storageKind, int32_t registryRoot);
    // Saves the sectors list and disposes of it.
    void Teardown();

    void WriteValue(const std::string& section, const std::string& entry, const std::string& value);
    std::string ReadValue(const std::string& section, const std::string& entry);  // "" when absent
    // The entry converted to the variable's type; an absent entry leaves the variable as it was.
    void ReadInto(const std::string& section, const std::string& entry, rt::Binding variable);
    std::string ReadOrUnknown(const std::string& section, const std::string& entry);
    // Field n (from 1) of the comma-separated value; past the last field it counts on from the first.
    std::string ReadField(const std::string& section, const std::string& entry, uint8_t n);
    // The list's count under `entry`, and each record's fields joined by "," under entry_1, entry_2, ...
    void WriteList(const std::string& section, const std::string& entry, SettingsList list, rt::Binding f1,
                   rt::Binding f2 = {}, rt::Binding f3 = {}, rt::Binding f4 = {});
    // Appends the records WriteList stored: as many as the stored count says, a record that is
    // missing read as absent. A count that runs more than MaxMissingRecordsInARow records past the
    // last record the store holds is damaged: the list then ends at that last record.
    void ReadList(const std::string& section, const std::string& entry, SettingsList list, rt::Binding f1,
                  rt::Binding f2 = {}, rt::Binding f3 = {}, rt::Binding f4 = {});

    // Window placement, in the section named after the procedure.
    void SaveWindowPlacement(const std::string& procedure, rt::Window* window);
    void RestoreWindowPlacement(const std::string& procedure, rt::Window* window);
    void WritePlacement(const std::string& section, const WindowPlacement& p);
    void ReadPlacement(const std::string& section, WindowPlacement& p);

private:
    // INI writes to FILENAME between the two go to the file as one transaction, at EndGroup; every
    // write still passes through PutEntry and EraseEntry. A PutEntry that names another file is
    // written to it at once, outside the group.
    void BeginGroup() REQUIRES(CRITSECT);
    void EndGroup() REQUIRES(CRITSECT);

    // The grouped writes, while a group is open.
    std::optional<std::vector<rt::IniChange>> group_ GUARDED_BY(CRITSECT);

    // Between the two, GetEntry serves the named entries of the section in FILENAME (INI only) as
    // BeginRead read them, all from one state of the file; every read still passes through GetEntry.
    void BeginRead(const std::string& section, std::vector<std::string> entries) REQUIRES(CRITSECT);
    void EndRead() REQUIRES(CRITSECT);
    // What BeginRead read of the entry, or null when it did not read it.
    const std::optional<std::string>* ReadOf(const std::string& section, const std::string& entry,
                                             const std::string& fileName) const REQUIRES(CRITSECT);
    struct SectionRead {
        std::string section;
        std::vector<std::string> entries;
        std::vector<std::optional<std::string>> values;
    };
    std::optional<SectionRead> read_ GUARDED_BY(CRITSECT);
    uint32_t RegistryRoot() const;
    std::string KeyPath(const std::string& section) const;
    // The names of the section's entries in the backing store.
    std::vector<std::string> EntryNames(const std::string& section) const;
};

}  // namespace fw
