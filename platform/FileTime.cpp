/*
 * Converts between calendar dates and FILETIME tick counts by way of whole days since 1601-01-01.
 * daysSince1601 and dateOf are a matched pair working in years that begin on March 1.
 * fileTimeFromSystemTime validates every field and then combines days, seconds and milliseconds
 * into ticks; systemTimeFromFileTime splits the ticks apart and derives the weekday from the day
 * count.
 */
#include "platform/FileTime.h"

namespace platform {

namespace {

// One tick is 100 ns: 10,000 per millisecond and 10,000,000 per second.
constexpr std::uint64_t kTicksPerMillisecond = 10'000;
constexpr std::uint64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
constexpr std::int64_t kSecondsPerDay = 24 * 3600;
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 30827;
// From 1600-03-01 to 1601-01-01.
constexpr std::int64_t kMarch1600To1601 = 306;
// 1601-01-01 was a Monday.
constexpr int kFirstDayOfWeek = 1;

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month) {
  constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kLength[month - 1];
}

// Days from 1601-01-01 to the date. Years are counted from 1600-03-01, so
// that a leap day ends its year and 1600 starts a 400-year cycle.
std::int64_t daysSince1601(int year, int month, int day) {
  // January and February belong to the March year before, so the leap day ends a year.
  const std::int64_t marchYear = year - 1600 - (month <= 2 ? 1 : 0);
  const std::int64_t marchMonth = (month + 9) % 12;  // March = 0
  // (153 * m + 2) / 5 gives the days before month m counted from March: April (m = 1) gives 31,
  // February (m = 11) gives 337.
  const std::int64_t dayOfYear = (153 * marchMonth + 2) / 5 + day - 1;
  // For 1601-01-01: marchYear 0, marchMonth 10, dayOfYear 306, and 306 - 306 gives 0.
  return marchYear * 365 + marchYear / 4 - marchYear / 100 + marchYear / 400 + dayOfYear - kMarch1600To1601;
}

struct Date {
  int year;
  int month;
  int day;
};

// The inverse of daysSince1601 for days >= 0.
Date dateOf(std::int64_t days) {
  const std::int64_t fromMarch1600 = days + kMarch1600To1601;
  // 146097 is the number of days in a 400-year cycle.
  const std::int64_t cycle = fromMarch1600 / 146097;
  const std::int64_t dayOfCycle = fromMarch1600 % 146097;
  const std::int64_t yearOfCycle =
      (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
  const std::int64_t dayOfYear = dayOfCycle - (365 * yearOfCycle + yearOfCycle / 4 - yearOfCycle / 100);
  const std::int64_t marchMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * marchMonth + 2) / 5 + 1);
  const int month = static_cast<int>(marchMonth < 10 ? marchMonth + 3 : marchMonth - 9);
  // Months 1 and 2 fall in the calendar year after the March year. Days 0 traces as 306 days into
  // the cycle, year 0, marchMonth 10, giving 1601-01-01.
  const int year = static_cast<int>(1600 + cycle * 400 + yearOfCycle + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

}  // namespace

std::optional<std::uint64_t> fileTimeFromSystemTime(const SystemTime& time) {
  if (time.year < kFirstYear || time.year > kLastYear || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > daysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 || time.minute < 0 ||
      time.minute > 59 || time.second < 0 || time.second > 59 || time.milliseconds < 0 ||
      time.milliseconds > 999) {
    return std::nullopt;
  }
  const std::int64_t seconds = daysSince1601(time.year, time.month, time.day) * kSecondsPerDay +
                               time.hour * 3600 + time.minute * 60 + time.second;
  return static_cast<std::uint64_t>(seconds) * kTicksPerSecond +
         static_cast<std::uint64_t>(time.milliseconds) * kTicksPerMillisecond;
}

std::optional<SystemTime> systemTimeFromFileTime(std::uint64_t fileTime) {
  // Counts from 2^63 on are refused; below that the day count stays non-negative, as dateOf
  // requires.
  if (fileTime >> 63 != 0) return std::nullopt;
  const std::int64_t seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond);
  const std::int64_t days = seconds / kSecondsPerDay;
  const std::int64_t secondOfDay = seconds % kSecondsPerDay;
  const Date date = dateOf(days);
  SystemTime time;
  time.year = date.year;
  time.month = date.month;
  time.day = date.day;
  // Day 0 was a Monday (1), so counting goes 0 for Sunday to 6 for Saturday.
  time.dayOfWeek = static_cast<int>((days + kFirstDayOfWeek) % 7);
  time.hour = static_cast<int>(secondOfDay / 3600);
  time.minute = static_cast<int>(secondOfDay / 60 % 60);
  time.second = static_cast<int>(secondOfDay % 60);
  time.milliseconds = static_cast<int>(fileTime % kTicksPerSecond / kTicksPerMillisecond);
  return time;
}

}  // namespace platform
