// Today's date and the time of day as the runtime counts them, and their display pictures.
#pragma once

#include <cstdint>
#include <string>

namespace rt {

// Today's local date as a standard date: days since 28 December 1800 (1 January 1801 is day 4).
int32_t TODAY();
// The local time of day as a standard time: hundredths of a second since midnight, plus 1.
int32_t CLOCK();

// A standard date under a date picture: "D17" is the user's locale's short date.
// "" for a picture this runtime does not know or a date before day 1.
std::string FormatDate(int32_t date, const std::string& picture);
// A standard time under a time picture: "T8" is the user's locale's long time.
// "" for a picture this runtime does not know or a time outside one day.
std::string FormatTime(int32_t time, const std::string& picture);

}  // namespace rt
