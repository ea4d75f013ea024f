// The wall-clock date and time in the machine's time zone.
#pragma once

namespace platform {

struct LocalDateTime {
    int year = 0;    // e.g. 2008
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60 (a leap second)
};

// Now, in local time. All fields 0 in the unlikely case the clock cannot be converted.
LocalDateTime ReadLocalDateTime();

}  // namespace platform
