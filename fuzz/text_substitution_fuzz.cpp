// Placeholder substitution: any text, placeholder and value, at any capacity. The result keeps
// to the capacity, and where nothing is cut it is the text with every occurrence (in any case)
// replaced once, inserted values never searched again. A whole message expansion keeps to the
// working text's capacity whatever its text and the thread's context hold.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "framework/errors/error_manager.h"
#include "fuzz/fuzz_input.h"

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// One pass from left to right over the original text.
std::string Replaced(const std::string& text, const std::string& placeholder, const std::string& value) {
    if (placeholder.empty() || SameIgnoringCase(value, placeholder)) return text;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (SameIgnoringCase(std::string_view(text).substr(i, placeholder.size()), placeholder)) {
            out += value;
            i += placeholder.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the capacity: 0 for the working text's, else that many characters.
    const std::size_t capacity = data[0] == 0 ? fw::WorkingTextCapacity : data[0];
    std::vector<std::string> f = fuzz::Fields(data + 1, size - 1, 3);
    const std::string& placeholder = f[0];
    const std::string& value = f[1];
    std::string text = f[2].substr(0, capacity - 1);

    const std::string expected = Replaced(text, placeholder, value);
    std::string result = text;
    fw::ErrorManager::ReplacePlaceholder(result, capacity, placeholder, value);
    Require(result.size() <= capacity - 1);
    if (expected.size() <= capacity - 1) Require(result == expected);

    // The same texts as a raised message and its context.
    fw::ErrorContext context;
    fw::ErrorManager manager;
    manager.Setup(&context);
    manager.TrackProcedure(value, false);
    fw::ErrorContext::Group& v = context.V;
    v.ERRORBUFFER.MESSAGE = f[2];
    v.ERRORBUFFER.CATEGORY = placeholder;
    v.FILENAME = value;
    v.FIELDNAME = placeholder;
    v.KEYNAME = value;
    v.MESSAGETEXT = f[2];
    v.SAVEERROR = value;
    v.SAVEFILEERROR = placeholder;
    v.SAVEERRORCODE = static_cast<int32_t>(size) * (data[0] & 1 ? -90 : 1);
    v.PREVERRORID = data[0] * 7;
    const std::string expanded = manager.ExpandText();
    Require(expanded.size() < fw::WorkingTextCapacity);
    if (f[2].find('%') == std::string::npos) Require(expanded == f[2].substr(0, fw::WorkingTextCapacity - 1));
    return 0;
}
