/*
 * Checks the conversion between broken-down SystemTime fields and file times counted in
 * 100-nanosecond ticks from 1601-01-01. fileTimeFromSystemTime gives an empty result for fields
 * out of range. systemTimeFromFileTime gives an empty result for values with the top bit set, and
 * fills dayOfWeek counting Sunday as 0.
 */
#include "platform/FileTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::SystemTime;

// Fills only the date and time fields and leaves dayOfWeek alone, which is why expectSameTime does
// not compare it.
SystemTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
  SystemTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.milliseconds = ms;
  return time;
}

void expectSameTime(const SystemTime& actual, const SystemTime& expected) {
  EXPECT_EQ(actual.year, expected.year);
  EXPECT_EQ(actual.month, expected.month);
  EXPECT_EQ(actual.day, expected.day);
  EXPECT_EQ(actual.hour, expected.hour);
  EXPECT_EQ(actual.minute, expected.minute);
  EXPECT_EQ(actual.second, expected.second);
  EXPECT_EQ(actual.milliseconds, expected.milliseconds);
}

TEST(FileTime, CountsFrom1601BothWays) {
  struct Case {
    SystemTime time;
    std::uint64_t fileTime;
    int dayOfWeek;
  };
  // 1970-01-01 is 134774 days after 1601-01-01, and 134774 × 864,000,000,000 ticks gives
  // 116444736000000000; day 0 is a Monday, hence dayOfWeek 1.
  for (const Case& c : {Case{at(1601, 1, 1), 0, 1}, Case{at(1970, 1, 1), 116444736000000000, 4},
                        Case{at(2000, 2, 29, 12, 0, 0, 500), 125962992005000000, 2},
                        Case{at(2003, 10, 2, 15, 20, 3), 127095816030000000, 4},
                        Case{at(9999, 12, 31, 23, 59, 59, 999), 2650467743999990000, 5}}) {
    SCOPED_TRACE(c.fileTime);
    EXPECT_EQ(platform::fileTimeFromSystemTime(c.time), c.fileTime);
    const auto back = platform::systemTimeFromFileTime(c.fileTime);
    ASSERT_TRUE(back);
    expectSameTime(*back, c.time);
    EXPECT_EQ(back->dayOfWeek, c.dayOfWeek);
  }
}

TEST(FileTime, LargestValueIsWindowsLastTimeAndBeyondItNothing) {
  // 0x7FFFFFFFFFFFFFFF is the largest count that stays positive as a signed 64-bit value;
  // 0x8000000000000000 would be negative.
  const auto last = platform::systemTimeFromFileTime(0x7FFFFFFFFFFFFFFF);
  ASSERT_TRUE(last);
  expectSameTime(*last, at(30828, 9, 14, 2, 48, 5, 477));
  EXPECT_FALSE(platform::systemTimeFromFileTime(0x8000000000000000));
}

TEST(FileTime, RefusesFieldsOutOfRange) {
  // 1900 is not a leap year because it divides by 100 but not by 400, while 2000 is. Year 30828 is
  // refused even though its start fits in the tick count, so the last accepted year is 30827.
  for (const SystemTime& time :
       {at(1600, 12, 31, 23, 59, 59), at(30828, 1, 1), at(2001, 0, 1), at(2001, 13, 1), at(2001, 4, 0),
        at(2001, 4, 31), at(1900, 2, 29), at(2001, 2, 29), at(2001, 1, 1, 24), at(2001, 1, 1, -1),
        at(2001, 1, 1, 0, 60), at(2001, 1, 1, 0, 0, 60), at(2001, 1, 1, 0, 0, 0, 1000)}) {
    EXPECT_FALSE(platform::fileTimeFromSystemTime(time)) << time.year << "-" << time.month << "-" << time.day;
  }
  EXPECT_TRUE(platform::fileTimeFromSystemTime(at(2000, 2, 29)));
  EXPECT_TRUE(platform::fileTimeFromSystemTime(at(30827, 12, 31, 23, 59, 59, 999)));
}

// Day by day over two 400-year cycles: every date follows the one before
// and goes back to the same count.
TEST(FileTime, EveryDayFollowsTheDayBefore) {
  // One day is 86,400 seconds × 10,000,000 ticks.
  constexpr std::uint64_t kTicksPerDay = 864'000'000'000;
  SystemTime previous = at(1600, 12, 31);
  // 146097 days make one Gregorian 400-year cycle, so the loop runs from 1601 through 2400 and
  // crosses both the 100-year and the 400-year leap rules.
  for (std::uint64_t day = 0; day < 2 * 146097; ++day) {
    const auto time = platform::systemTimeFromFileTime(day * kTicksPerDay);
    ASSERT_TRUE(time);
    const bool nextDay = time->year == previous.year && time->month == previous.month &&
                         time->day == previous.day + 1;
    const bool nextMonth = time->year == previous.year && time->month == previous.month + 1 && time->day == 1;
    const bool nextYear = time->year == previous.year + 1 && time->month == 1 && time->day == 1;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << time->year << "-" << time->month << "-" << time->day;
    // Day 0 is a Monday, so day n falls on (n + 1) mod 7, with Sunday as 0.
    ASSERT_EQ(time->dayOfWeek, static_cast<int>((day + 1) % 7));
    ASSERT_EQ(platform::fileTimeFromSystemTime(*time), day * kTicksPerDay);
    previous = *time;
  }
  EXPECT_EQ(previous.year, 2400);
  EXPECT_EQ(previous.month, 12);
  EXPECT_EQ(previous.day, 31);
}

}  // namespace
