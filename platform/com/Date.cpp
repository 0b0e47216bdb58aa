/*
 * Converts between calendar fields and OLE Automation DATE values, and moves a DATE by minutes.
 * Calendar dates go through a day count since 1970-01-01, shifted by kEpochOffset to the DATE
 * origin. A negative DATE counts its fraction forward, so range checks and minute arithmetic first
 * map a DATE onto a linear day count with linearDays, then map back with fromLinearDays.
 */
#include "platform/com/Date.h"

#include <cmath>
#include <cstdint>

namespace platform::com {

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;
// Days from 1970-01-01 back to 1899-12-30, where DATE counts from.
constexpr std::int64_t kEpochOffset = 25569;
constexpr DATE kFirstDate = -657434.0;  // 0100-01-01 00:00:00
constexpr DATE kEndDate = 2958466.0;    // 10000-01-01 00:00:00, the first date past the range

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years start on March 1 so the leap day falls last. Example 1970-01-01: year 1969, era 4,
  // yearOfEra 369, dayOfYear 306 and dayOfEra 135080, so 4*146097+135080-719468 gives 0.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

void civilFromDays(std::int64_t days, SystemTime& time) {
  days += 719468;
  // This is the inverse of daysFromCivil, and its era division floors for negative counts too.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  time.year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (time.month <= 2 ? 1 : 0));
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isValid(const SystemTime& t) {
  // The month is tested before the day and && stops early, so daysInMonth only ever sees months
  // 1-12.
  return t.year >= 100 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
         t.minute < 60 && t.second >= 0 && t.second < 60;
}

// A date as a point on the time line, in days since 1899-12-30 00:00, and back.
double linearDays(DATE date) {
  const double whole = std::trunc(date);
  // Example: -1.25 gives -1 + 0.25 = -0.75, six hours into 1899-12-29, and fromLinearDays maps
  // -0.75 back to -1.25.
  return whole + std::fabs(date - whole);
}

DATE fromLinearDays(double days) {
  if (days >= 0) return days;
  const double whole = std::floor(days);
  return whole - (days - whole);
}

// Before 1899-12-30 a later time of day is a more negative DATE, so the
// range is a range of the time line.
bool inRange(DATE date) {
  return std::isfinite(date) && linearDays(date) >= kFirstDate && linearDays(date) < kEndDate;
}

}  // namespace

std::optional<DATE> dateFromSystemTime(const SystemTime& time) {
  if (!isValid(time)) return std::nullopt;
  const std::int64_t days = daysFromCivil(time.year, static_cast<unsigned>(time.month),
                                          static_cast<unsigned>(time.day)) + kEpochOffset;
  const double fraction = (time.hour * 3600 + time.minute * 60 + time.second) / double(kSecondsPerDay);
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

std::optional<SystemTime> systemTimeFromDate(DATE date) {
  if (!inRange(date)) return std::nullopt;
  std::int64_t days = static_cast<std::int64_t>(std::trunc(date));
  // The fraction counts forward on both sides of the origin, so its absolute value is the time of
  // day.
  auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(date - std::trunc(date)) * kSecondsPerDay));
  // Rounding can reach a full day (23:59:59.6 gives 86400), which carries into the next calendar
  // day. For a negative day count, ++days is also the next calendar day.
  if (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++days;
  }
  SystemTime time;
  civilFromDays(days - kEpochOffset, time);
  // The carry can push the last second of 9999-12-31 into year 10000.
  if (time.year > 9999) return std::nullopt;
  time.hour = static_cast<int>(seconds / 3600);
  time.minute = static_cast<int>(seconds / 60 % 60);
  time.second = static_cast<int>(seconds % 60);
  // 1899-12-30 was a Saturday.
  time.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7);
  return time;
}

std::optional<DATE> dateAddMinutes(DATE date, std::int64_t minutes) {
  if (!inRange(date)) return std::nullopt;
  // Example: -1.25 plus 1440 minutes is linear -0.75 + 1 = 0.25, which is DATE 0.25, across the
  // origin.
  const DATE moved = fromLinearDays(linearDays(date) + static_cast<double>(minutes) / (24 * 60));
  if (!inRange(moved)) return std::nullopt;
  return moved;
}

}  // namespace platform::com
