// The INI reader takes any bytes. Writing a document back gives its bytes exactly; a lookup
// through the entry index agrees with a walk of the section and with lookups in the unparsed
// text; an entry set (or removed) reads
// back as set (or absent), also from the written text and once flattened onto it, and every other
// entry reads as before; several edits written at once write what they write one at a time.
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "runtime/ini_document.h"
#include "runtime/settings.h"

namespace {

using rt::ini::Document;

void Require(bool condition) {
    if (!condition) std::abort();
}

std::string Folded(std::string_view name) {
    std::string out(rt::ini::Trim(name));
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

// Section and entry names as the text spells them, a few of each, for lookups.
std::vector<std::pair<std::string, std::string>> NamesIn(const std::string& text) {
    std::vector<std::string> sections, entries;
    std::size_t at = 0;
    while (at < text.size() && (sections.size() < 4 || entries.size() < 4)) {
        std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        std::string_view line = rt::ini::Trim(std::string_view(text).substr(at, end - at));
        if (!line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos) {
            if (sections.size() < 4) sections.emplace_back(line.substr(1, line.find(']') - 1));
        } else if (line.find('=') != std::string_view::npos) {
            if (entries.size() < 4) entries.emplace_back(line.substr(0, line.find('=')));
        }
        at = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string& s : sections)
        for (const std::string& e : entries) names.emplace_back(s, e);
    return names;
}

std::vector<std::optional<std::string>> Lookups(const Document& doc,
                                                const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<std::optional<std::string>> values;
    for (const auto& [s, e] : names) values.push_back(doc.Find(s, e));
    return values;
}

// After an edit of (section, entry): that entry reads `edited`, every other as before, in the
// edited document and in one read back from its text.
void CheckEdit(const Document& edited, const std::string& section, const std::string& entry,
               const std::optional<std::string>& value, const std::vector<std::pair<std::string, std::string>>& names,
               const std::vector<std::optional<std::string>>& before) {
    const Document reread = Document::Parse(edited.Serialize());
    // Flattened onto its written text, as the settings cache keeps a write, and edited again.
    Document flat = edited;
    Require(flat.Flatten() == reread.Source() && flat.Serialize() == flat.Source());
    Document again = flat;
    again.Set(section, entry, value ? *value + "." : "again");
    Require(Document::Parse(again.Serialize()).Find(section, entry) == again.Find(section, entry));
    for (const Document* doc : std::initializer_list<const Document*>{&edited, &reread, &flat}) {
        Require(doc->Find(section, entry) == value);
        for (std::size_t i = 0; i < names.size(); ++i) {
            bool same = Folded(names[i].first) == Folded(section) && Folded(names[i].second) == Folded(entry);
            Require(doc->Find(names[i].first, names[i].second) == (same ? value : before[i]));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // section, entry and value of one edit, then the document's text.
    std::vector<std::string> f = fuzz::Fields(data, size, 4);
    const std::string &section = f[0], &entry = f[1], &value = f[2], &text = f[3];

    Document doc = Document::Parse(text);
    Require(doc.Serialize() == text);

    std::vector<std::pair<std::string, std::string>> names = NamesIn(text);
    names.emplace_back(section, entry);
    const std::vector<std::optional<std::string>> before = Lookups(doc, names);
    Document indexed = doc;
    indexed.IndexEntries();
    Require(Lookups(indexed, names) == before);
    // Twice over one text: the second round is served by what the first found.
    rt::ini::TextLookup lookup(text);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            Require(lookup.Find(names[i].first, names[i].second) == before[i]);
            Require(lookup.Names(names[i].first) == doc.Names(names[i].first));
        }
    }

    // Only names and values the settings functions would write.
    if (!rt::IniNameIsValid(section, true) || !rt::IniNameIsValid(entry, false) ||
        value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return 0;
    Document set = indexed;
    set.Set(section, entry, value);
    CheckEdit(set, section, entry, value, names, before);
    Document removed = indexed;
    removed.Remove(section, entry);
    CheckEdit(removed, section, entry, std::nullopt, names, before);

    // Several edits before one flatten write what the same edits write with a flatten after each.
    Document many = indexed, each = indexed;
    auto apply = [&](Document& doc, bool flattenEach) {
        std::size_t edit = 0;
        auto step = [&](auto change) {
            change(doc);
            if (flattenEach) doc.Flatten();
        };
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string &s = names[i].first, &e = names[i].second;
            if (!rt::IniNameIsValid(s, true) || !rt::IniNameIsValid(e, false)) continue;
            if (++edit % 3 == 0) {
                step([&](Document& d) { d.Remove(s, e); });
            } else {
                step([&](Document& d) { d.Set(s, e, value + std::to_string(i % 2)); });
            }
        }
        step([&](Document& d) { d.Set(section, entry + "2", value); });
        step([&](Document& d) { d.Remove(section, entry); });
    };
    apply(many, false);
    apply(each, true);
    std::string pieces;
    for (std::string_view piece : many.Pieces()) pieces += piece;
    Require(many.Serialize() == each.Source() && pieces == each.Source() && many.Writes(each.Source()));
    Require(!many.Writes(each.Source() + "x") && (each.Source().empty() || !many.Writes(each.Source().substr(1))));
    Require(many.Flatten() == each.Source() && many.Serialize() == many.Source());
    return 0;
}
