// Day counts of the proleptic Gregorian calendar, shared by the clock's date routines and the
// headless backend's virtual local time. Includes only the standard library.
#pragma once

#include <cstdint>

// Days from 1 January 1970 to the date (month 1..12, day 1..31).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The date Z days after 1 January 1970.
template <class Int> constexpr void CivilFromDays(int64_t z, Int& y, Int& m, Int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<Int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<Int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<Int>(yoe + era * 400 + (m <= 2));
}
