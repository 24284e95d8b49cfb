// Whole lists in the store: a record count, then one numbered entry per record.
#include <algorithm>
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

// A default no stored value can equal: values never hold a line break.
const std::string AbsentMark = "\n";

// Missing records in a row after which the stored count is taken to be damaged.
constexpr int32_t MaxMissingRecordsInARow = 1000;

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
    auto addRecord = [&](int32_t i) {
        std::string e = RecordEntry(entry, static_cast<std::size_t>(i));
        f1.SetText(ReadField(section, e, 1));
        if (f2.Bound()) f2.SetText(ReadField(section, e, 2));
        if (f3.Bound()) f3.SetText(ReadField(section, e, 3));
        if (f4.Bound()) f4.SetText(ReadField(section, e, 4));
        list.Add();
    };
    // A record may be missing for a good reason (the registry keeps no empty value): it is read
    // like any other once a later record or the end of the count shows it belongs to the list. A
    // long run of missing records is a count beyond the stored records (a damaged file): the list
    // ends before that run instead of reading up to two billion placeholders.
    int32_t firstMissing = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (GetEntry(section, RecordEntry(entry, static_cast<std::size_t>(i)), AbsentMark, FILENAME) == AbsentMark) {
            if (firstMissing == 0) firstMissing = i;
            if (i - firstMissing + 1 > MaxMissingRecordsInARow) return;
            continue;
        }
        for (; firstMissing != 0 && firstMissing < i; ++firstMissing) addRecord(firstMissing);
        firstMissing = 0;
        addRecord(i);
    }
    for (; firstMissing != 0 && firstMissing <= n; ++firstMissing) addRecord(firstMissing);
}

}  // namespace fw
