/*
 * Reads the clock with std::time and splits it into local fields with localtime_r, shifting tm's
 * years since 1900 and zero-based month.
 */
#include "platform/local_time.h"

#include <ctime>

namespace platform {

LocalDateTime ReadLocalDateTime() {
    LocalDateTime result;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // A failed clock read or conversion returns the all-zero default.
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &parts) == nullptr) return result;
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    return result;
}

}  // namespace platform
