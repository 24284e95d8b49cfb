/*
 * Stores settings as text by section and entry, in an INI file or the registry as NVTYPE selects.
 * Values are read through GetEntry and changed through PutEntry or EraseEntry; the other accessors
 * build on these. Setup loads the SECTORS list and Teardown saves it. Between BeginGroup and
 * EndGroup, INI changes wait in group_ and are written together; between BeginRead and EndRead,
 * one section's fetched entries are answered from memory. Locked methods call each other, so
 * CRITSECT must let its holder enter again.
 */
#include "framework/settings/settings_store.h"

#include "framework/util/locks.h"
#include "runtime/settings.h"
#include "runtime/text_cut.h"

namespace fw {

using rt::CutText;

SettingsStore::SettingsStore() : CRITSECT(rt::NewCriticalSection()) {}

SettingsStore::~SettingsStore() {
    // A store never torn down still gives its list back, unsaved.
    rt::DISPOSEqueue(SECTORS);
    if (CRITSECT) CRITSECT->Destroy();
    CRITSECT = nullptr;
}

void SettingsStore::OnSetup() {}

void SettingsStore::OnShutdown() {}

// The storage kind, root and file name are set before ReadList, which finds the stored list
// through them. OnSetup runs while the new list is still empty.
void SettingsStore::Setup(const std::string& fileName, int32_t storageKind, int32_t registryRoot) {
    NVTYPE = storageKind;
    EXTRADATA = registryRoot;
    FILENAME = CutText(fileName, MaxFileName);
    LockScope scope(CRITSECT);
    SECTORS = rt::NEWqueue<SectorEntry>();
    OnSetup();
    ReadList(SectorsSection, SectorsEntry, *SECTORS, SECTORS->buffer.FAMILY, SECTORS->buffer.ITEM,
             SECTORS->buffer.TYPE);
}

void SettingsStore::Teardown() {
    LockScope scope(CRITSECT);
    if (!SECTORS) return;
    WriteList(SectorsSection, SectorsEntry, *SECTORS, SECTORS->buffer.FAMILY, SECTORS->buffer.ITEM,
              SECTORS->buffer.TYPE);
    rt::DISPOSEqueue(SECTORS);
}

// Zero selects the default root. Root handles have the top bit set, so they arrive as negative
// numbers: -2147483647 becomes 2147483649 (0x80000001).
uint32_t SettingsStore::RegistryRoot() const {
    return EXTRADATA == 0 ? DefaultRegistryRoot : static_cast<uint32_t>(EXTRADATA);
}

// In the registry FILENAME is the parent key: "App" with section "Main" gives App\Main, and an
// empty name leaves the section as the whole path.
std::string SettingsStore::KeyPath(const std::string& section) const {
    return FILENAME.empty() ? section : FILENAME + "\\" + section;
}

std::vector<std::string> SettingsStore::EntryNames(const std::string& section) const {
    switch (NVTYPE) {
        case NvTypeIni: return rt::IniEntryNames(section, FILENAME);
        case NvTypeRegistry: return rt::RegValueNames(RegistryRoot(), KeyPath(section));
        default: return {};
    }
}

std::string SettingsStore::GetEntry(const std::string& section, const std::string& entry,
                                    const std::string& defaultText, const std::string& fileName) {
    LockScope scope(CRITSECT);
    switch (NVTYPE) {
        case NvTypeIni:
            // A null pointer means BeginRead did not cover this entry, so the file is read; a
            // covered entry without a value gives the default.
            if (const std::optional<std::string>* read = ReadOf(section, entry, fileName))
                return CutText(read->value_or(defaultText), MaxEntryText);
            return CutText(rt::GETINI(section, entry, defaultText, fileName), MaxEntryText);
        case NvTypeRegistry: {
            // An empty stored value reads as absent, as the default.
            std::string value = CutText(rt::GETREG(RegistryRoot(), KeyPath(section), entry), MaxEntryText);
            return value.empty() ? CutText(defaultText, MaxEntryText) : value;
        }
        default: return "";
    }
}

void SettingsStore::PutEntry(const std::string& section, const std::string& entry, const std::string& value,
                             const std::string& fileName) {
    LockScope scope(CRITSECT);
    switch (NVTYPE) {
        case NvTypeIni:
            // The group is written to FILENAME, so a change to another file cannot wait in it and
            // is written at once. GetEntry does not look in group_, so a waiting change is not
            // seen by reads.
            if (group_ && fileName == FILENAME) {
                group_->push_back({section, entry, value});
            } else {
                rt::PUTINI(section, entry, value, fileName);
            }
            break;
        case NvTypeRegistry:
            // An empty value erases the entry, so that an earlier value does not come back at the
            // next read.
            if (value.empty()) {
                EraseEntry(section, entry);
            } else {
                rt::PUTREG(RegistryRoot(), KeyPath(section), entry, value, rt::RegSz);
            }
            break;
        default: break;
    }
}

void SettingsStore::EraseEntry(const std::string& section, const std::string& entry) {
    LockScope scope(CRITSECT);
    switch (NVTYPE) {
        case NvTypeIni:
            if (group_) {
                group_->push_back({section, entry, std::nullopt});
            } else {
                rt::PUTINI(section, entry, std::nullopt, FILENAME);
            }
            break;
        case NvTypeRegistry: rt::DELETEREG(RegistryRoot(), KeyPath(section), entry); break;
        default: break;
    }
}

void SettingsStore::BeginGroup() { group_.emplace(); }

// Needs a BeginGroup before it, since group_ is dereferenced unchecked. With registry storage
// nothing was gathered, and no file is written.
void SettingsStore::EndGroup() {
    std::vector<rt::IniChange> changes = std::move(*group_);
    group_.reset();
    if (!changes.empty()) rt::PutIniEntries(changes, FILENAME);
}

// Values match entries by index, and stay as fetched until EndRead, even if an entry is written
// meanwhile.
void SettingsStore::BeginRead(const std::string& section, std::vector<std::string> entries) {
    if (NVTYPE != NvTypeIni) return;
    std::vector<std::optional<std::string>> values = rt::GetIniEntries(section, entries, FILENAME);
    read_ = SectionRead{section, std::move(entries), std::move(values)};
}

void SettingsStore::EndRead() { read_.reset(); }

const std::optional<std::string>* SettingsStore::ReadOf(const std::string& section, const std::string& entry,
                                                        const std::string& fileName) const {
    if (!read_ || section != read_->section || fileName != FILENAME) return nullptr;
    for (std::size_t i = 0; i < read_->entries.size(); ++i) {
        if (read_->entries[i] == entry) return &read_->values[i];
    }
    return nullptr;
}

void SettingsStore::WriteValue(const std::string& section, const std::string& entry, const std::string& value) {
    LockScope scope(CRITSECT);
    PutEntry(section, entry, value, FILENAME);
}

std::string SettingsStore::ReadValue(const std::string& section, const std::string& entry) {
    return GetEntry(section, entry, "", FILENAME);
}

// The variable's present text is the default, so an absent entry leaves it in place, cut to
// MaxEntryText.
void SettingsStore::ReadInto(const std::string& section, const std::string& entry, rt::Binding variable) {
    LockScope scope(CRITSECT);
    variable.SetText(GetEntry(section, entry, variable.Text(), FILENAME));
}

std::string SettingsStore::ReadOrUnknown(const std::string& section, const std::string& entry) {
    LockScope scope(CRITSECT);
    return CutText(GetEntry(section, entry, UnknownText, FILENAME), MaxFieldText);
}

// Fields count from 1. For "a,b,c" and n = 2, the first comma at 1 moves start to 2, the next is
// at 3, and the result is "b". A text without commas is returned whole for every n.
std::string SettingsStore::ReadField(const std::string& section, const std::string& entry, uint8_t n) {
    LockScope scope(CRITSECT);
    std::string s = ReadOrUnknown(section, entry);
    std::size_t start = 0;
    for (; n > 1; --n) {
        std::size_t comma = s.find(',', start);
        start = comma == std::string::npos ? 0 : comma + 1;
    }
    std::size_t comma = s.find(',', start);
    std::size_t end = comma == std::string::npos ? s.size() : comma;
    return s.substr(start, end - start);
}

}  // namespace fw
