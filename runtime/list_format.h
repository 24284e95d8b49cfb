// A list control's column format: per column a width in definition units, an alignment letter,
// modifiers (a "~header~" among them) and the column's "@picture@", which ends the column.
#pragma once

#include <string>
#include <vector>

namespace rt {

struct ListColumn {
    int width = 0;     // definition units
    char align = 'L';  // L, R, C or D
    std::string header;
    std::string picture;
};

// The columns of a format, in order; text after the last picture that names no width is ignored.
std::vector<ListColumn> ParseListFormat(const std::string& format);

}  // namespace rt
