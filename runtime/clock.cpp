#include "runtime/clock.h"

#include <locale.h>
#include <time.h>

#include <chrono>
#include <ctime>

namespace rt {
namespace {

using namespace std::chrono;

constexpr sys_days DateBase = sys_days{year{1800} / December / 28};
constexpr int32_t TimeLimit = 24 * 60 * 60 * 100 + 1;  // the last standard time of a day

// The time formats of the user's locale, or the C library's own when the environment names none
// that exists. Read with the C library rather than the streams', which would bind the stream and
// locale machinery into every start of the program for the rare error line.
locale_t UserTimeLocale() {
    static const locale_t locale = [] {
        locale_t user = newlocale(LC_TIME_MASK, "", locale_t{});
        return user ? user : newlocale(LC_TIME_MASK, "C", locale_t{});
    }();
    return locale;
}

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string Put(const std::tm& value, const char* format) {
    char text[256];
    const std::size_t n = strftime_l(text, sizeof text, format, &value, UserTimeLocale());
    return std::string(text, n);
}

}  // namespace

int32_t TODAY() {
    std::tm local = LocalNow();
    sys_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return static_cast<int32_t>((day - DateBase).count());
}

int32_t CLOCK() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
           static_cast<int32_t>(now.tv_nsec / 10'000'000) + 1;
}

std::string FormatDate(int32_t date, const std::string& picture) {
    if (picture != "D17" || date < 1) return "";
    year_month_day ymd{DateBase + days{date}};
    std::tm value{};
    value.tm_year = static_cast<int>(ymd.year()) - 1900;
    value.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    value.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    value.tm_wday = static_cast<int>(weekday{ymd}.c_encoding());
    return Put(value, "%x");
}

std::string FormatTime(int32_t time, const std::string& picture) {
    if (picture != "T8" || time < 1 || time > TimeLimit) return "";
    int32_t seconds = (time - 1) / 100;
    std::tm value{};
    value.tm_hour = seconds / 3600 % 24;
    value.tm_min = seconds / 60 % 60;
    value.tm_sec = seconds % 60;
    return Put(value, "%X");
}

}  // namespace rt
