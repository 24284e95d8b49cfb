// Whole lists in the store: a record count, then one numbered entry per record.
#include <algorithm>
#include <cctype>
#include <limits>

#include "framework/settings/settings_store.h"
#include "framework/util/locks.h"
#include "runtime/text_cut.h"

namespace fw {

namespace {

std::string RecordEntry(const std::string& entry, std::size_t i) { return entry + "_" + std::to_string(i); }

void Append(std::string& record, const std::string& text) {
    record += text;
    record.resize(rt::CharacterBoundary(record, MaxRecordText));
}

// The highest record number up to `count` among the entry names: entry_1, entry_2, ... with
// the entry's name in any case, the number without leading zeros; 0 when there is none.
int32_t LastRecord(const std::vector<std::string>& names, const std::string& entry, int32_t count) {
    const std::string prefix = entry + "_";
    int32_t last = 0;
    for (const std::string& name : names) {
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 10 || name[prefix.size()] == '0' ||
            !std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        int64_t number = 0;
        bool digits = true;
        for (std::size_t i = prefix.size(); i < name.size() && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            number = number * 10 + (name[i] - '0');
        }
        if (digits && number <= count) last = std::max(last, static_cast<int32_t>(number));
    }
    return last;
}

}  // namespace

void SettingsStore::WriteList(const std::string& section, const std::string& entry, SettingsList list, rt::Binding f1,
                              rt::Binding f2, rt::Binding f3, rt::Binding f4) {
    LockScope scope(CRITSECT);
    std::size_t n = list.Records();
    WriteValue(section, entry, std::to_string(n));
    for (std::size_t i = 1; i <= n; ++i) {
        list.Get(i);
        std::string r;
        Append(r, f1.Text());
        for (const rt::Binding* f : {&f2, &f3, &f4}) {
            if (!f->Bound()) continue;
            Append(r, ",");
            Append(r, f->Text());
        }
        WriteValue(section, RecordEntry(entry, i), r);
    }
}

void SettingsStore::ReadList(const std::string& section, const std::string& entry, SettingsList list, rt::Binding f1,
                             rt::Binding f2, rt::Binding f3, rt::Binding f4) {
    LockScope scope(CRITSECT);
    int64_t count = rt::TextToInteger(ReadValue(section, entry));
    int32_t n = static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
    // A record may be missing for a good reason (the registry keeps no empty value): it is read
    // like any other. A count far beyond the last stored record is damaged; reading it whole
    // would give up to two billion placeholders.
    int32_t last = LastRecord(EntryNames(section), entry, n);
    if (n - last > MaxMissingRecordsInARow) n = last;
    for (int32_t i = 1; i <= n; ++i) {
        std::string e = RecordEntry(entry, static_cast<std::size_t>(i));
        f1.SetText(ReadField(section, e, 1));
        if (f2.Bound()) f2.SetText(ReadField(section, e, 2));
        if (f3.Bound()) f3.SetText(ReadField(section, e, 3));
        if (f4.Bound()) f4.SetText(ReadField(section, e, 4));
        list.Add();
    }
}

}  // namespace fw
