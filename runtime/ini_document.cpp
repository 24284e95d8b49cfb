#include "runtime/ini_document.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rt::ini {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Names of one file often differ only in their last character (Entry1, Entry2), so it is
    // compared first.
    if (!a.empty() && Fold(a.back()) != Fold(b.back())) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) return false;
    }
    return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool WrappedInQuotes(std::string_view value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

// The value as the file carries it: a value that reading would change (blanks at either end,
// or wrapped in quotes itself) is written inside quotes, so it reads back as it was.
std::string Encode(std::string_view value) {
    bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || WrappedInQuotes(value));
    if (!quote) return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

// The value as reading gives it: quotes around it removed.
std::string_view Unquoted(std::string_view value) {
    return WrappedInQuotes(value) ? value.substr(1, value.size() - 2) : value;
}

bool IsBlankOrComment(std::string_view line) {
    std::string_view t = Trim(line);
    return t.empty() || t.front() == ';' || t.front() == '#';
}

// The blanks a line begins with, counted as configparser counts them: one for each.
std::size_t Indent(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && IsBlank(line[n])) ++n;
    return n;
}

constexpr std::size_t NoEntry = SIZE_MAX;

uint64_t KeyHash(std::size_t header, std::string_view name) {
    uint64_t h = 1469598103934665603ull ^ header;
    for (char c : name) h = (h ^ static_cast<unsigned char>(Fold(c))) * 1099511628211ull;
    return h;
}

std::string_view EolText(int eol) {
    switch (eol) {
        case 1: return "\n";
        case 2: return "\r\n";
        case 3: return "\r";
        default: return "";
    }
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Where the line from `from` ends: its first CR or LF, else the text's end. A plain loop: lines
// are short, and find_first_of looks each byte up in the set with a call of its own.
std::size_t LineEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && !IsLineEnd(text[from])) ++from;
    return from;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Fold(c);
    return out;
}

// Lines the text holds, a last one without its line end counted too; CR-only lines not counted
// (a reserve, not a limit).
std::size_t LineCount(std::string_view text) {
    std::size_t lines = 1;
    for (const char* p = text.data(); const void* nl = std::memchr(p, '\n', text.size() - (p - text.data()));
         p = static_cast<const char*>(nl) + 1)
        ++lines;
    return lines;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

Document::Line Document::Classify(std::string_view text, std::size_t begin, std::size_t length, Eol eol) {
    Line line;
    line.begin = begin;
    line.length = length;
    line.eol = eol;
    std::string_view s = text.substr(begin, length);
    std::string_view t = Trim(s);
    if (t.empty() || t.front() == ';' || t.front() == '#') return line;
    std::size_t offset = static_cast<std::size_t>(t.data() - s.data());
    if (t.front() == '[') {
        std::size_t close = t.find(']');
        if (close == std::string_view::npos) {
            // A header without "]" still ends the section above it, so its entries reach no one.
            line.kind = Kind::BrokenSection;
            return line;
        }
        std::string_view name = Trim(t.substr(1, close - 1));
        line.kind = Kind::Section;
        line.nameBegin = static_cast<std::size_t>(name.data() - s.data());
        line.nameLength = name.size();
        return line;
    }
    std::size_t equals = t.find('=');
    if (equals == std::string_view::npos) return line;
    std::string_view name = Trim(t.substr(0, equals));
    std::string_view value = Trim(t.substr(equals + 1));
    line.kind = Kind::Entry;
    line.nameBegin = name.empty() ? offset : static_cast<std::size_t>(name.data() - s.data());
    line.nameLength = name.size();
    line.valueBegin = value.empty() ? offset + equals + 1 : static_cast<std::size_t>(value.data() - s.data());
    line.valueLength = value.size();
    return line;
}

template <class Visit>
void Document::EachLine(std::string_view all, bool& bom, Eol& fileEol, Visit visit) {
    std::size_t pos = 0;
    if (all.substr(0, Bom.size()) == Bom) {
        bom = true;
        pos = Bom.size();
    }
    bool eolSeen = false;
    std::size_t entryIndent = NoEntry;  // of the entry whose value the next lines may continue
    std::size_t nextLf = NoEntry;       // the first LF at or after pos (all.size(): none); NoEntry: not sought
    while (pos < all.size()) {
        // The line ends at the first CR or LF; a CR right before an LF is one line end with it.
        if (nextLf == NoEntry || nextLf < pos) {
            const void* lf = std::memchr(all.data() + pos, '\n', all.size() - pos);
            nextLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - all.data()) : all.size();
        }
        const void* cr = std::memchr(all.data() + pos, '\r', nextLf - pos);
        std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - all.data()) : nextLf;
        std::size_t length = end - pos, next = end;
        Eol eol = EolNone;
        if (end < all.size()) {
            eol = !cr ? EolLf : end + 1 == nextLf && nextLf < all.size() ? EolCrLf : EolCr;
            next = end + (eol == EolCrLf ? 2 : 1);
            if (!eolSeen) {
                fileEol = eol;
                eolSeen = true;
            }
        }
        std::string_view raw = all.substr(pos, length);
        Line line = Classify(all, pos, length, eol);
        // Blank and comment lines neither continue an entry's value nor end it.
        const std::size_t indent = Indent(raw);
        if (indent < raw.size() && raw[indent] != ';' && raw[indent] != '#') {
            if (entryIndent != NoEntry && indent > entryIndent) {
                line.kind = Kind::Continuation;
            } else {
                entryIndent = line.kind == Kind::Entry ? indent : NoEntry;
            }
        }
        if (!visit(line)) return;
        pos = next;
    }
}

Document Document::Parse(std::string text) {
    Document doc;
    doc.text_ = std::move(text);
    std::string_view all = doc.text_;
    doc.lines_.reserve(LineCount(all));
    EachLine(all, doc.bom_, doc.newEol_, [&doc](const Line& line) {
        doc.lines_.push_back(line);
        return true;
    });
    doc.Reindex();
    return doc;
}

std::string_view Document::View(const Line& line) const {
    std::string_view base = line.owned < 0 ? std::string_view(text_)
                                           : std::string_view(owned_[static_cast<std::size_t>(line.owned)]);
    return base.substr(line.begin, line.length);
}

std::string_view Document::Name(const Line& line) const { return View(line).substr(line.nameBegin, line.nameLength); }

std::string_view Document::Value(const Line& line) const {
    return Unquoted(View(line).substr(line.valueBegin, line.valueLength));
}

std::size_t Document::EntryEnd(std::size_t entry) const {
    std::size_t end = entry + 1;
    for (std::size_t i = entry + 1; i < lines_.size(); ++i) {
        Kind kind = lines_[i].kind;
        if (kind == Kind::Continuation) end = i + 1;
        if (kind == Kind::Entry || kind == Kind::Section || kind == Kind::BrokenSection) break;
    }
    return end;
}

void Document::Reindex() {
    entries_.clear();
    indexed_ = false;
    sections_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section) sections_.try_emplace(Lower(Name(lines_[i])), i);
    }
}

std::optional<std::size_t> Document::SectionHeader(std::string_view section) const {
    auto it = sections_.find(Lower(Trim(section)));
    if (it == sections_.end()) return std::nullopt;
    return it->second;
}

std::size_t Document::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section && lines_[i].kind != Kind::BrokenSection) ++i;
    return i;
}

void Document::IndexEntries() {
    if (indexed_) return;
    entries_.clear();
    std::size_t header = SIZE_MAX;  // entries above any header, under a broken or a short one: not indexed
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        Line& line = lines_[i];
        if (line.kind == Kind::Section) {
            line.indexed = SectionEnd(i) - i > WalkedLines;
            header = line.indexed ? i : SIZE_MAX;
        }
        if (line.kind == Kind::BrokenSection) header = SIZE_MAX;
        if (line.kind == Kind::Entry && header != SIZE_MAX)
            entries_.push_back({KeyHash(header, Name(line)), i, header});
    }
    std::sort(entries_.begin(), entries_.end());
    indexed_ = true;
}

std::optional<std::string> Document::Find(std::string_view section, std::string_view entry) const {
    std::optional<std::size_t> header = SectionHeader(section);
    if (!header) return std::nullopt;
    std::string_view name = Trim(entry);
    auto value = [&](const Line& line) { return std::string(Value(line)); };
    if (indexed_ && lines_[*header].indexed) {
        uint64_t hash = KeyHash(*header, name);
        for (auto it = std::lower_bound(entries_.begin(), entries_.end(), Keyed{hash, 0, 0});
             it != entries_.end() && it->hash == hash; ++it) {
            if (it->header == *header && SameName(Name(lines_[it->line]), name)) return value(lines_[it->line]);
        }
        return std::nullopt;
    }
    std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry && SameName(Name(line), name)) return value(line);
    }
    return std::nullopt;
}

std::vector<std::string> Document::Names(std::string_view section) const {
    std::vector<std::string> names;
    std::optional<std::size_t> header = SectionHeader(section);
    if (!header) return names;
    std::size_t end = SectionEnd(*header);
    for (std::size_t i = *header + 1; i < end; ++i) {
        if (lines_[i].kind == Kind::Entry) names.emplace_back(Name(lines_[i]));
    }
    return names;
}

Document::Line Document::MakeLine(std::string text) {
    owned_.push_back(std::move(text));
    std::string_view own = owned_.back();
    Line line = Classify(own, 0, own.size(), newEol_);
    line.owned = static_cast<int32_t>(owned_.size() - 1);
    return line;
}

void Document::Insert(std::size_t position, Line line) {
    // The line before may have been the file's last, without a line end of its own.
    // A line of the text as read is followed there by its own line end (Serialize relies on it),
    // so such a line is taken into the document's own text before it gets one.
    if (position > 0 && lines_[position - 1].eol == EolNone) {
        Line& before = lines_[position - 1];
        if (before.owned < 0) {
            owned_.emplace_back(View(before));
            before.begin = 0;
            before.owned = static_cast<int32_t>(owned_.size() - 1);
        }
        before.eol = newEol_;
        Edited(position - 1, position);
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(position), line);
    if (editedFrom_ <= editedTo_) {
        if (editedFrom_ > position) ++editedFrom_;
        if (editedTo_ > position) ++editedTo_;
    }
    Edited(position, position + 1);
    Reindex();
}

void Document::Edited(std::size_t from, std::size_t to) {
    editedFrom_ = std::min(editedFrom_, from);
    editedTo_ = std::max(editedTo_, to);
}

void Document::EraseCompacted(std::size_t first, std::size_t kept, std::size_t end) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(kept), lines_.begin() + static_cast<std::ptrdiff_t>(end));
    auto after = [&](std::size_t line) { return line >= end ? line - (end - kept) : line > first ? kept : line; };
    if (editedFrom_ <= editedTo_) {
        editedFrom_ = after(editedFrom_);
        editedTo_ = after(editedTo_);
    }
    // The line after the moved ones follows a gap: the range reaches it.
    Edited(first, kept);
}

bool Document::Set(std::string_view section, std::string_view entry, std::string_view value) {
    std::string_view name = Trim(entry);
    std::string encoded = Encode(value);
    std::optional<std::size_t> header = SectionHeader(section);
    if (!header) {
        if (!lines_.empty() && !Trim(View(lines_.back())).empty()) Insert(lines_.size(), MakeLine(""));
        Insert(lines_.size(), MakeLine("[" + std::string(Trim(section)) + "]"));
        Insert(lines_.size(), MakeLine(std::string(name) + "=" + encoded));
        return true;
    }
    std::size_t end = SectionEnd(*header);
    std::size_t after = *header + 1;  // where a new entry goes: after the section's last entry
    std::optional<std::size_t> last;  // the section's last entry
    for (std::size_t i = *header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (line.kind != Kind::Entry) continue;
        std::size_t entryEnd = EntryEnd(i);
        after = entryEnd;
        last = i;
        if (!SameName(Name(line), name)) continue;
        if (entryEnd == i + 1 && Value(line) == value) return false;
        // Kept as deep as it stood, so that the lines below keep what they were.
        Eol eol = line.eol;
        // The line keeps its place and its name, so the index of entries still holds.
        line = MakeLine(std::string(LeadingBlanks(i)) + std::string(Name(line)) + "=" + encoded);
        line.eol = eol;
        Edited(i, i + 1);
        if (entryEnd == i + 1) return true;
        // The old value's continuation lines go; comments and blank lines among them stay.
        auto first = lines_.begin() + static_cast<std::ptrdiff_t>(i + 1);
        auto stop = lines_.begin() + static_cast<std::ptrdiff_t>(entryEnd);
        auto kept = std::remove_if(first, stop, [](const Line& l) { return l.kind == Kind::Continuation; });
        EraseCompacted(i + 1, static_cast<std::size_t>(kept - lines_.begin()), entryEnd);
        Reindex();
        return true;
    }
    // A new entry stands as deep as the entry above it, or, as the first of its section, as the
    // line below it: no line below turns into a continuation of it.
    std::size_t model = last ? *last : after;
    while (!last && model < lines_.size() && IsBlankOrComment(View(lines_[model]))) ++model;
    Insert(after, MakeLine(std::string(LeadingBlanks(model)) + std::string(name) + "=" + encoded));
    return true;
}

std::string_view Document::LeadingBlanks(std::size_t line) const {
    if (line >= lines_.size()) return {};
    std::string_view text = View(lines_[line]);
    return text.substr(0, Indent(text));
}

bool Document::Remove(std::string_view section, std::string_view entry) {
    std::optional<std::size_t> header = SectionHeader(section);
    if (!header) return false;
    std::string_view name = Trim(entry);
    std::size_t end = SectionEnd(*header);
    std::size_t kept = *header + 1, firstRemoved = end;
    for (std::size_t i = *header + 1; i < end;) {
        const Line& line = lines_[i];
        if (line.kind == Kind::Entry && SameName(Name(line), name)) {
            // The entry goes with its continuation lines; comments and blank lines among them stay.
            firstRemoved = std::min(firstRemoved, i);
            std::size_t entryEnd = EntryEnd(i);
            for (std::size_t j = i + 1; j < entryEnd; ++j) {
                if (lines_[j].kind != Kind::Continuation) lines_[kept++] = lines_[j];
            }
            i = entryEnd;
            continue;
        }
        lines_[kept++] = lines_[i++];
    }
    if (kept == end) return false;
    EraseCompacted(firstRemoved, kept, end);
    Reindex();
    return true;
}

TextLookup::TextLookup(std::string text) : text_(std::move(text)) {
    top_ = std::string_view(text_).substr(0, Bom.size()) == Bom ? Bom.size() : 0;
    scanned_ = top_;
}

TextLookup::Section* TextLookup::Locate(const std::string& lowerName) {
    if (auto it = sections_.find(lowerName); it != sections_.end())
        return it->second.from == std::string_view::npos ? nullptr : &it->second;
    const std::string_view text = text_;
    auto named = [&](const Header& header) { return SameName(text.substr(header.name, header.nameLength), lowerName); };
    auto found = [&](const Header& header) { return &(sections_[lowerName] = Section{header.from, false, {}}); };
    for (const Header& header : headers_) {
        if (named(header)) return found(header);
    }
    // A header at the start of its line is one whatever lies above it. An indented one may
    // continue a value instead, so the walk of its section starts at the top. Each line is
    // classified once, as the scan finds it; its name is kept for the lookups after this one.
    for (std::size_t at = text.find('[', scanned_); at != std::string_view::npos; at = text.find('[', at + 1)) {
        std::size_t begin = at;
        while (begin > top_ && IsBlank(text[begin - 1]) && !IsLineEnd(text[begin - 1])) --begin;
        if (begin > top_ && !IsLineEnd(text[begin - 1])) continue;  // within a line
        scanned_ = at + 1;
        const std::size_t end = LineEnd(text, at);
        const Document::Line line = Document::Classify(text, begin, end - begin, Document::EolNone);
        if (line.kind != Document::Kind::Section) continue;
        headers_.push_back({begin == at ? begin : top_, begin + line.nameBegin, line.nameLength});
        if (named(headers_.back())) return found(headers_.back());
    }
    scanned_ = text.size();
    sections_[lowerName].from = std::string_view::npos;  // absent: not looked for again
    return nullptr;
}

template <class Visit>
void TextLookup::Walk(const Section& section, std::string_view lowerName, Visit visit) const {
    const std::string_view walked = std::string_view(text_).substr(section.from);
    bool bom = false, inSection = false;
    Document::Eol eol = Document::EolLf;
    Document::EachLine(walked, bom, eol, [&](const Document::Line& line) {
        if (!inSection) {
            inSection = line.kind == Document::Kind::Section &&
                        SameName(walked.substr(line.begin + line.nameBegin, line.nameLength), lowerName);
            return true;
        }
        // Only its first appearance counts.
        if (line.kind == Document::Kind::Section || line.kind == Document::Kind::BrokenSection) return false;
        return visit(line, walked);
    });
}

void TextLookup::IndexSection(Section& section, std::string_view lowerName) {
    const std::size_t from = section.from;
    Walk(section, lowerName, [&](const Document::Line& line, std::string_view walked) {
        if (line.kind == Document::Kind::Entry)
            section.entries.try_emplace(Lower(walked.substr(line.begin + line.nameBegin, line.nameLength)),
                                        Range{from + line.begin + line.valueBegin, line.valueLength});
        return true;
    });
    section.indexed = true;
}

std::optional<std::string> TextLookup::Find(std::string_view sectionName, std::string_view entry) {
    const std::string lowerSection = Lower(Trim(sectionName));
    Section* section = Locate(lowerSection);
    if (!section) return std::nullopt;
    const std::string_view name = Trim(entry);
    auto value = [&](Range r) { return std::string(Unquoted(std::string_view(text_).substr(r.begin, r.length))); };
    if (!section->indexed) {
        std::optional<Range> found;
        std::size_t walkedLines = 0;
        Walk(*section, lowerSection, [&](const Document::Line& line, std::string_view walked) {
            if (++walkedLines > Document::WalkedLines) return false;
            if (line.kind != Document::Kind::Entry ||
                !SameName(walked.substr(line.begin + line.nameBegin, line.nameLength), name))
                return true;
            found = Range{section->from + line.begin + line.valueBegin, line.valueLength};
            return false;
        });
        if (found) return value(*found);
        if (walkedLines <= Document::WalkedLines) return std::nullopt;  // the whole section was walked
        IndexSection(*section, lowerSection);
    }
    auto it = section->entries.find(Lower(name));
    if (it == section->entries.end()) return std::nullopt;
    return value(it->second);
}

std::vector<std::string> TextLookup::Names(std::string_view sectionName) {
    std::vector<std::string> names;
    const std::string lowerSection = Lower(Trim(sectionName));
    if (const Section* section = Locate(lowerSection)) {
        Walk(*section, lowerSection, [&](const Document::Line& line, std::string_view walked) {
            if (line.kind == Document::Kind::Entry)
                names.emplace_back(walked.substr(line.begin + line.nameBegin, line.nameLength));
            return true;
        });
    }
    return names;
}

template <class Self, class Put>
void Document::EachPiece(Self& self, Put put) {
    constexpr bool flatten = !std::is_const_v<Self>;
    auto* const first = self.lines_.data();
    const std::size_t count = self.lines_.size();
    std::size_t at = 0;  // bytes put so far
    auto piece = [&](std::string_view bytes) {
        if (bytes.empty()) return;
        put(bytes);
        at += bytes.size();
    };
    const std::string_view text = self.text_;
    // The lines before the edited ones and those after them lie in the text as read, one after
    // another: each side is put whole, the first with the byte order mark, and keeps its place
    // or moves by one offset. Only the edited lines are walked.
    const std::size_t from = std::min(self.editedFrom_, count);
    const std::size_t to = std::max(std::min(self.editedTo_, count), from);
    if (from == 0) {
        if (self.bom_) piece(Bom);
    } else {
        const Line& head = first[from - 1];
        piece(text.substr(0, head.begin + head.length + EolText(head.eol).size()));
    }
    // Lines that lie one after another in the text as read, each followed there by its own line
    // end (Insert keeps that so), are put as one run. Flattening moves each line to where it is put.
    auto* const last = first + to;
    for (auto* line = first + from; line != last;) {
        if (line->owned >= 0) {
            const std::string_view bytes = self.View(*line);
            if constexpr (flatten) {
                line->begin = at;
                line->owned = -1;
            }
            piece(bytes);
            piece(EolText(line->eol));
            ++line;
            continue;
        }
        const std::size_t runBegin = line->begin, written = at;
        std::size_t runEnd = runBegin;
        for (; line != last && line->owned < 0 && line->begin == runEnd; ++line) {
            runEnd += line->length + EolText(line->eol).size();
            if constexpr (flatten) line->begin = line->begin - runBegin + written;
        }
        piece(text.substr(runBegin, runEnd - runBegin));
    }
    if (to < count) {
        const std::size_t tailBegin = first[to].begin, written = at;
        piece(text.substr(tailBegin));
        if constexpr (flatten) {
            if (written != tailBegin) {
                for (auto* line = first + to; line != first + count; ++line)
                    line->begin = line->begin - tailBegin + written;
            }
        }
    }
}

template <class Self>
std::string Document::Write(Self& self) {
    std::size_t size = self.text_.size();
    for (const std::string& own : self.owned_) size += own.size() + 2;
    std::string out;
    out.reserve(size);
    EachPiece(self, [&out](std::string_view bytes) { out += bytes; });
    return out;
}

std::string Document::Serialize() const { return Write(*this); }

std::vector<std::string_view> Document::Pieces() const {
    std::vector<std::string_view> pieces;
    EachPiece(*this, [&pieces](std::string_view bytes) { pieces.push_back(bytes); });
    return pieces;
}

bool Document::Writes(std::string_view text) const {
    bool same = true;
    std::size_t at = 0;
    EachPiece(*this, [&](std::string_view bytes) {
        same = same && text.substr(at, bytes.size()) == bytes;
        at += bytes.size();
    });
    return same && at == text.size();
}

const std::string& Document::Flatten() {
    std::string flat = Write(*this);
    text_ = std::move(flat);
    owned_.clear();
    editedFrom_ = SIZE_MAX;
    editedTo_ = 0;
    return text_;
}

}  // namespace rt::ini
