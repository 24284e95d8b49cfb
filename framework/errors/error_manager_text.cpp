// Placeholder substitution in message texts, and the per-thread stack of procedure names.
#include <algorithm>
#include <cctype>

#include "framework/errors/error_manager.h"
#include "framework/util/locks.h"

namespace fw {
namespace {

// Turns the current message into the text to show. ExpandText works on a snapshot of the thread's
// context and passes each placeholder with its value to ReplacePlaceholder, which matches in any
// case and bounds the length. The %Procedure value comes from PROCNAMES, a queue that threads
// share under CRITSECT: TrackProcedure adds and removes its records, and CurrentProcedure finds
// the calling thread's newest one.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// Position of the first occurrence of `what` in `text` at or after `from`, in any case.
std::size_t FindIgnoringCase(std::string_view text, std::string_view what, std::size_t from) {
    if (what.empty() || from > text.size()) return std::string_view::npos;
    auto hit = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), what.begin(), what.end(),
                           [](char x, char y) { return Upper(x) == Upper(y); });
    return hit == text.end() ? std::string_view::npos : static_cast<std::size_t>(hit - text.begin());
}

// Codes 90 and 100 take their text and code from the saved file error; any other code uses the
// runtime's own, so code 47 with text "Bad data" gives "Bad data (47)".
std::string ErrorTextValue(const ErrorContext::Group& v) {
    if (v.SAVEERRORCODE == 90 || v.SAVEERRORCODE == 100) {
        // A reason the framework gives itself has no driver code: no empty "()" after it.
        if (v.SAVEFILEERRORCODE.str().empty()) return v.SAVEFILEERROR.str();
        return v.SAVEFILEERROR.str() + " (" + v.SAVEFILEERRORCODE.str() + ")";
    }
    return v.SAVEERROR.str() + " (" + std::to_string(v.SAVEERRORCODE) + ")";
}

}  // namespace

void ErrorManager::ReplacePlaceholder(std::string& text, std::size_t capacity, std::string_view placeholder,
                                      std::string_view value) {
    if (EqualsIgnoringCase(value, placeholder)) return;
    const std::size_t limit = capacity > 0 ? capacity - 1 : 0;
    std::size_t at = FindIgnoringCase(text, placeholder, 0);
    while (at != std::string_view::npos) {
        text.replace(at, placeholder.size(), value);
        if (text.size() > limit) text.resize(limit);
        // Resuming after the inserted value keeps a value that contains its own placeholder from
        // being expanded forever. After a cut this can lie past the end: with capacity 10, an
        // 8-character value put in at 4 leaves 9 characters and a start of 12, which
        // FindIgnoringCase answers with npos.
        at = FindIgnoringCase(text, placeholder, at + value.size());
    }
}

std::string ErrorManager::ExpandText() {
    ErrorContext::Group v;
    CopyContext(v);
    std::string text = v.ERRORBUFFER.MESSAGE.substr(0, WorkingTextCapacity - 1);
    // Order matters: a longer name must precede its own prefix. Were %File replaced first,
    // "%FileErrorCode" would become the file name followed by "ErrorCode".
    const std::pair<std::string_view, std::string> steps[] = {
        {"%FileErrorCode", v.SAVEFILEERRORCODE.str()},
        {"%FileError", v.SAVEFILEERROR.str()},
        {"%File", v.FILENAME.str()},
        {"%Key", v.KEYNAME.str()},
        {"%ErrorCode", std::to_string(v.SAVEERRORCODE)},
        {"%ErrorText", ErrorTextValue(v)},
        {"%Error", v.SAVEERROR.str()},
        {"%Message", v.MESSAGETEXT.str()},
        {"%Field", v.FIELDNAME.str()},
        {"%Procedure", CurrentProcedure()},
        {"%Category", v.ERRORBUFFER.CATEGORY},
    };
    for (const auto& [placeholder, value] : steps) ReplacePlaceholder(text, WorkingTextCapacity, placeholder, value);
    // Runs after the steps above, so placeholders inside the previous message stay as written. If
    // its id is not in the table, the placeholder is replaced by nothing.
    if (text.find("%Previous") != std::string::npos) {
        ErrorEntry previous;
        FetchEntry(static_cast<uint16_t>(v.PREVERRORID), previous);
        ReplacePlaceholder(text, WorkingTextCapacity, "%Previous", previous.MESSAGE);
    }
    return text;
}

std::string ErrorManager::CurrentProcedure() {
    LockScope lock(CRITSECT);
    if (!PROCNAMES) return std::string();
    const int32_t thread = rt::THREAD();
    // Searches backwards because the queue mixes threads: with A (thread 1), B (thread 2), C
    // (thread 1), thread 1 gets C. TrackProcedure relies on Get leaving the queue at the match.
    for (std::size_t position = PROCNAMES->Records(); position >= 1; --position) {
        PROCNAMES->Get(position);
        if (PROCNAMES->buffer.THREAD == thread) return PROCNAMES->buffer.NAME;
    }
    return std::string();
}

// Leaving ignores `name` and removes the calling thread's newest record, so calls must pair up
// like a stack.
void ErrorManager::TrackProcedure(std::string_view name, bool leaving) {
    LockScope lock(CRITSECT);
    if (!PROCNAMES) return;
    if (!leaving) {
        PROCNAMES->buffer = ProcNameRecord{rt::THREAD(), std::string(TrimRight(name))};
        PROCNAMES->Add();
        return;
    }
    // The thread's current procedure stays positioned in the queue while the lock is held.
    if (!CurrentProcedure().empty()) PROCNAMES->Delete();
}

}  // namespace fw
