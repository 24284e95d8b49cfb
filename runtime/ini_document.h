// An INI file's text as lines that keep their own bytes: reading finds entries, editing changes
// only the lines it must, and writing the text back reproduces every other line exactly (its
// line end and the file's byte order mark included). A line ends at CR LF, LF or a bare CR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt::ini {

class Document {
public:
    // Any bytes are accepted; what is not a section header or an entry is kept as it is.
    static Document Parse(std::string text);

    // The entry of the section's first appearance (its first appearance within it), quotes
    // around the value removed; nullopt when absent.
    std::optional<std::string> Find(std::string_view section, std::string_view entry) const;
    // The names of the entries of the section's first appearance, in order, as the text spells them.
    std::vector<std::string> Names(std::string_view section) const;

    // Each returns whether the text changed. Names and value must be writable (the caller checks).
    // An entry that already holds the value keeps its line as it is. An entry's indented
    // continuation lines (a multi-line value) go with it: a new entry is put after them, and a
    // removed or rewritten entry takes them along.
    bool Set(std::string_view section, std::string_view entry, std::string_view value);
    bool Remove(std::string_view section, std::string_view entry);

    std::string Serialize() const;
    // What Serialize gives, as views into the document in order (valid until the next edit), for
    // a writer that writes them without building the text whole.
    std::vector<std::string_view> Pieces() const;
    // Whether Serialize would give `text`.
    bool Writes(std::string_view text) const;
    // Serializes, and keeps what it wrote as the text the document holds, as though it had been
    // parsed from it (the index and the lines' classes stay; the lines it owned go). Gives that text.
    const std::string& Flatten();
    // The text it was parsed from or last flattened to: its whole text until the next edit.
    const std::string& Source() const { return text_; }
    // The lines the document holds beside that text: the edited ones, and those an edit replaced.
    std::size_t OwnedLines() const { return owned_.size(); }

    // Indexes the entries of long sections for Find, so that a lookup does not walk such a
    // section; a short one is walked, which costs less than indexing it. Done before a document is
    // shared; a new entry, a removed one or a rewritten multi-line value drops the index, a value
    // rewritten in place keeps it. Does nothing when indexed.
    void IndexEntries();

private:
    friend class TextLookup;
    // Continuation: a line indented deeper than the entry above it, which it continues.
    enum class Kind : uint8_t { Other, Section, BrokenSection, Entry, Continuation };
    enum Eol : uint8_t { EolNone, EolLf, EolCrLf, EolCr };
    struct Line {
        std::size_t begin = 0;  // offset in text_, or in owned_[owned]
        std::size_t length = 0;
        int32_t owned = -1;  // -1: the line lies in text_ as read
        Eol eol = EolNone;
        Kind kind = Kind::Other;
        bool indexed = false;                         // a section header whose entries IndexEntries indexed
        std::size_t nameBegin = 0, nameLength = 0;    // relative to the line
        std::size_t valueBegin = 0, valueLength = 0;  // entries only
    };

    std::string_view View(const Line& line) const;
    std::string_view Name(const Line& line) const;
    std::string_view Value(const Line& line) const;  // quotes around it removed
    static Line Classify(std::string_view text, std::size_t begin, std::size_t length, Eol eol);
    // Gives `visit` each line of the text in order, classified as Parse keeps it (continuation
    // lines told from entries), until `visit` returns false. The first line end seen is the file's.
    template <class Visit>
    static void EachLine(std::string_view all, bool& bom, Eol& fileEol, Visit visit);
    Line MakeLine(std::string text);  // a new line, its text owned by the document
    void Insert(std::size_t position, Line line);
    // Takes the lines [from, to) into the edited ones (see editedFrom_).
    void Edited(std::size_t from, std::size_t to);
    // Erases [kept, end) after the lines [first, end) were compacted into [first, kept).
    void EraseCompacted(std::size_t first, std::size_t kept, std::size_t end);
    void Reindex();
    // The header line of the section's first appearance, and the line after its last line.
    std::optional<std::size_t> SectionHeader(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    // The line after the entry's last continuation line.
    std::size_t EntryEnd(std::size_t entry) const;
    std::string_view LeadingBlanks(std::size_t line) const;  // "" past the last line
    // Gives `put` the text's bytes in order, in pieces; for a document that is not const
    // (Flatten), each line is moved to where its bytes are put.
    template <class Self, class Put>
    static void EachPiece(Self& self, Put put);
    // The text's bytes; for a document that is not const (Flatten), its lines moved into them.
    template <class Self>
    static std::string Write(Self& self);

    std::string text_;
    std::vector<std::string> owned_;
    std::vector<Line> lines_;
    // The lines an edit since the parse or the last Flatten may have changed, moved or put after
    // a gap, [editedFrom_, editedTo_): every line before and every line after lies in text_ as
    // read, one after another, the last ending at the text's end. None while editedFrom_ > editedTo_.
    std::size_t editedFrom_ = SIZE_MAX, editedTo_ = 0;
    bool bom_ = false;
    Eol newEol_ = EolLf;                                     // the file's own line end, for lines added to it
    std::unordered_map<std::string, std::size_t> sections_;  // lower-case name -> first header
    struct Keyed {
        uint64_t hash;  // of the header's line and the entry name without case
        std::size_t line;
        std::size_t header;
        bool operator<(const Keyed& o) const { return hash != o.hash ? hash < o.hash : line < o.line; }
    };
    std::vector<Keyed> entries_;  // sorted; empty when not indexed
    bool indexed_ = false;
    static constexpr std::size_t WalkedLines = 32;  // sections up to this long are walked, not indexed
};

// Entries looked up in a text kept as it is, as Document::Parse(text).Find finds them, for a file
// that is read and not written: no line of it is parsed beyond what the lookups walk. Each
// section's header is found once, by a scan for "[" that goes on from where the last one stopped;
// a section walked past WalkedLines lines gets its entries indexed, so that reading a long list
// record by record costs one walk of it.
class TextLookup {
public:
    explicit TextLookup(std::string text);
    const std::string& Text() const { return text_; }
    // Gives the text up, to be parsed; the lookup is left empty.
    std::string TakeText() && { return std::move(text_); }
    std::optional<std::string> Find(std::string_view section, std::string_view entry);
    // What Document::Parse(text).Names(section) gives.
    std::vector<std::string> Names(std::string_view section);

private:
    struct Range {
        std::size_t begin = 0, length = 0;
    };
    struct Section {
        std::size_t from = 0;  // where its walk starts: its header, or the top (an indented header)
        bool indexed = false;
        std::unordered_map<std::string, Range> entries;  // lower-case name -> value, when indexed
    };
    // The section by its lower-case name; null when the text has none.
    Section* Locate(const std::string& lowerName);
    // Gives `visit` (line, text walked) each line of the section from its header on, until the
    // section ends or `visit` returns false.
    template <class Visit>
    void Walk(const Section& section, std::string_view lowerName, Visit visit) const;
    void IndexSection(Section& section, std::string_view lowerName);

    std::string text_;
    std::size_t top_ = 0;      // after the byte order mark
    std::size_t scanned_ = 0;  // every "[" before this has been looked at
    struct Header {
        std::size_t from = 0;  // where a walk of its section starts
        std::size_t name = 0, nameLength = 0;
    };
    std::vector<Header> headers_;                        // the section headers the scan has found, in order
    std::unordered_map<std::string, Section> sections_;  // the sections looked up, by lower-case name
};

// Blanks trimmed around names and values.
std::string_view Trim(std::string_view text);

}  // namespace rt::ini
