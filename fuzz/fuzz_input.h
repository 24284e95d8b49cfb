// Splits a fuzz input into text fields, so that one input drives several arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Record separator between fields; the last field takes the rest, separators included.
inline constexpr char Separator = '\x1e';

inline std::vector<std::string> Fields(const uint8_t* data, std::size_t size, std::size_t count) {
    std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (fields.size() + 1 < count) {
        std::size_t end = all.find(Separator, at);
        if (end == std::string::npos) end = all.size();
        fields.push_back(all.substr(at, end - at));
        at = end < all.size() ? end + 1 : end;
    }
    fields.push_back(all.substr(at));
    return fields;
}

}  // namespace fuzz
