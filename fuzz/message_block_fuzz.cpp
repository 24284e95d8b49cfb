// The message block reader takes any bytes: it reads nothing past the block's size, takes
// exactly the whole entries the head's count claims, and every text it keeps lies in the block.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "framework/errors/error_manager.h"

namespace {

struct Whole {
    int32_t id;
    uint8_t level;
    std::size_t title, titleLength, text, textLength;  // offsets in the block
};

// The whole entries of a block: count in two bytes, then id (2), level, title and text each
// behind their one-byte length.
std::vector<Whole> WholeEntries(const uint8_t* block, std::size_t size) {
    std::vector<Whole> entries;
    if (size < 2) return entries;
    std::size_t count = block[0] | block[1] << 8, p = 2;
    while (entries.size() < count && p + 4 <= size) {
        Whole e{block[p] | block[p + 1] << 8, block[p + 2], p + 4, block[p + 3], 0, 0};
        if (e.title + e.titleLength + 1 > size) break;
        e.text = e.title + e.titleLength + 1;
        e.textLength = block[e.title + e.titleLength];
        if (e.text + e.textLength > size) break;
        entries.push_back(e);
        p = e.text + e.textLength;
    }
    return entries;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fw::ErrorContext context;
    fw::ErrorManager manager;
    manager.Setup(&context);
    const std::size_t builtin = manager.ERRORS->Records();

    manager.LoadEntries(-static_cast<int32_t>(size), data);
    Require(manager.ERRORS->Records() == builtin);

    manager.LoadEntries(static_cast<int32_t>(size), data);
    const std::vector<Whole> expected = WholeEntries(data, size);
    Require(manager.ERRORS->Records() == builtin + expected.size());
    const char* chars = reinterpret_cast<const char*>(data);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        manager.ERRORS->Get(builtin + 1 + i);
        const fw::ErrorEntry& entry = manager.ERRORS->buffer;
        const Whole& e = expected[i];
        Require(entry.ID == e.id && entry.FATALITY == static_cast<fw::Severity>(e.level));
        Require(entry.TITLE.data() == chars + e.title && entry.TITLE.size() == e.titleLength);
        Require(entry.MESSAGE.data() == chars + e.text && entry.MESSAGE.size() == e.textLength);
    }
    // A loaded text goes through substitution as a raised message would.
    for (const Whole& e : expected) {
        manager.LoadCurrentError(static_cast<uint16_t>(e.id));
        Require(manager.ExpandText().size() < fw::WorkingTextCapacity);
    }
    return 0;
}
