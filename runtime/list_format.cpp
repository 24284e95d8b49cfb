/*
 * Cuts a format string into columns in one left-to-right pass, each turn of the outer loop taking
 * a width, an alignment letter, modifiers and a picture, in that order.
 */
#include "runtime/list_format.h"

#include <cctype>

namespace rt {

// "80L(2)~Name~@s20@" gives width 80, align L, header "Name" and picture "s20"; the "(2)" is
// dropped.
std::vector<ListColumn> ParseListFormat(const std::string& format) {
    std::vector<ListColumn> columns;
    std::size_t i = 0, n = format.size();
    while (i < n) {
        ListColumn column;
        bool any = false;
        while (i < n && std::isdigit(static_cast<unsigned char>(format[i]))) {
            // Further digits are consumed but not added once the width reaches 100000, so it stays
            // at or below 999999 and cannot overflow.
            if (column.width < 100000) column.width = column.width * 10 + (format[i] - '0');
            ++i;
            any = true;
        }
        if (i < n && std::string("LRCD").find(format[i]) != std::string::npos) column.align = format[i++], any = true;
        // Modifiers up to the picture; "(...)" arguments are skipped whole, so they may hold any letter.
        while (i < n && format[i] != '@') {
            if (format[i] == '~') {
                std::size_t end = format.find('~', i + 1);
                if (end == std::string::npos) end = n;
                column.header = format.substr(i + 1, end - i - 1);
                // Without a closing "~" this leaves i one past n, which the i < n tests accept as
                // the end.
                i = end + 1;
            } else if (format[i] == '(') {
                std::size_t end = format.find(')', i + 1);
                i = end == std::string::npos ? n : end + 1;
            } else {
                ++i;
            }
            any = true;
        }
        if (i < n) {  // the picture closes the column
            std::size_t end = format.find('@', i + 1);
            if (end == std::string::npos) end = n;
            column.picture = format.substr(i + 1, end - i - 1);
            i = end + 1;
            columns.push_back(column);
        } else if (any && column.width > 0) {
            columns.push_back(column);
        }
    }
    return columns;
}

}  // namespace rt
