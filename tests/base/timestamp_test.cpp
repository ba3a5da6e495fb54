/*
 * Builds time points from local wall-clock fields with mktime and checks that LocalTimestamp
 * prints them back with zero-padded fields and cut milliseconds.
 */
#include "base/timestamp.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The local wall-clock time given, plus `milliseconds`.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second,
                                                int milliseconds) {
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Minus one lets mktime work out whether daylight saving applies, so the same fields come back
    // in either season.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(milliseconds);
}

TEST(LocalTimestamp, ShowsLocalDateTimeAndMilliseconds) {
    struct Case {
        std::chrono::system_clock::time_point when;
        const char* expected;
    };
    // Single-digit months, days and milliseconds check the zero padding.
    const Case cases[] = {
        {LocalTime(2026, 12, 11, 18, 40, 1, 7), "2026-12-11 18:40:01.007"},
        // The last millisecond of a second stays in that second.
        {LocalTime(2026, 1, 2, 3, 4, 59, 999), "2026-01-02 03:04:59.999"},
        {LocalTime(2027, 7, 31, 23, 59, 0, 0), "2027-07-31 23:59:00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base::LocalTimestamp(c.when), c.expected);
    }
}

TEST(LocalTimestamp, SubMillisecondPartsAreCutNotRounded) {
    // 999 ms plus 900 µs is 999.9 ms; cutting gives .999, where rounding would carry into the next
    // second.
    const auto when = LocalTime(2026, 12, 11, 18, 40, 1, 999) + std::chrono::microseconds(900);
    EXPECT_EQ(Base::LocalTimestamp(when), "2026-12-11 18:40:01.999");
}

}  // namespace
