// The library's view of time: the local date and time for log stamps and a
// millisecond counter for elapsed times. Both go through one replaceable clock
// so tests can fix them.
#pragma once

#include <cstdint>

namespace gallmond {

struct LocalTime {
    int year = 0; // full year, e.g. 2024
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

struct Clock {
    LocalTime (*localTime)();
    uint32_t (*milliseconds)(); // a running counter; only differences matter
};

LocalTime localTime();
uint32_t milliseconds();

// Replaces the clock (tests); a null member restores the system's one.
void setClock(const Clock& clock);

} // namespace gallmond
