/*
 * Shifts a date and time by whole minutes on the firmware's calendar, where every fourth year has
 * a leap day. AddMinutes carries minutes into hours and hours into whole days by floor division,
 * then walks those days month by month through NextDays or PreviousDays. It ends with Finish,
 * which zeroes the milliseconds and recomputes the day of week. LocalToUtc and UtcToLocal run this
 * on a copy of the given time.
 */
#include "player/pim/TimeOp.h"

#include <array>

namespace {

constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;
constexpr std::array<int, 12> kMonthLength = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Splits a value into what stays in [0, unit) and the carry (floor division).
std::int64_t Carry(std::int64_t& value, std::int64_t unit) {
  // C++ division truncates toward zero, so a negative remainder is moved up by one unit: value -5
  // with unit 60 gives value 55 and carry -1.
  std::int64_t carry = value / unit;
  value %= unit;
  if (value < 0) {
    value += unit;
    --carry;
  }
  return carry;
}

}  // namespace

int TTimeOp::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  return month == 2 && year % 4 == 0 ? 29 : kMonthLength[month - 1];
}

int TTimeOp::DayOfWeek(int year, int month, int day) {
  // Days since 1970-01-01 in the Gregorian calendar (a date the firmware's
  // calendar has and Gregorian lacks, such as 2100-02-29, counts as the day
  // after the 28th).
  const std::int64_t y = std::int64_t{year} - (month <= 2 ? 1 : 0);
  // Subtracting 399 first makes the division round down for years before 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthIndex = (std::int64_t{month} + 9) % 12;
  const std::int64_t dayOfYear = (153 * monthIndex + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  std::int64_t days = era * 146097 + dayOfEra - 719468 + 4;  // 1970-01-01 was a Thursday
  // The floor remainder keeps the result in 0 to 6 also for dates before 1970; 1970-01-01 gives 0
  // + 4, Thursday.
  Carry(days, 7);
  return static_cast<int>(days);
}

void TTimeOp::AddMinutes(std::int64_t minutes) {
  std::int64_t minute = time_.minute + minutes;
  // Example: 23:50 plus 20 gives minute 70, so minute 10 and hour 24, then hour 0 and one day
  // passed to NextDays.
  std::int64_t hour = time_.hour + Carry(minute, kMinutesPerHour);
  const std::int64_t days = Carry(hour, kHoursPerDay);
  time_.minute = static_cast<int>(minute);
  time_.hour = static_cast<int>(hour);
  if (days > 0) NextDays(days);
  if (days < 0) PreviousDays(-days);
  Finish();
}

void TTimeOp::SubtractMinutes(std::int64_t minutes) { AddMinutes(-minutes); }

void TTimeOp::NextDays(std::int64_t days) {
  while (days > 0) {
    const std::int64_t left = DaysInMonth(time_.year, time_.month) - time_.day;
    if (days <= left) {
      time_.day += static_cast<int>(days);
      return;
    }
    // Jan 30 plus 5: left is 1, so 2 days reach Feb 1 and the remaining 3 give Feb 4; a day
    // already past the month's end costs one step.
    days -= left > 0 ? left + 1 : 1;
    time_.day = 1;
    if (++time_.month > 12) {
      time_.month = 1;
      ++time_.year;
    }
  }
}

void TTimeOp::PreviousDays(std::int64_t days) {
  while (days > 0) {
    if (days < time_.day) {
      time_.day -= static_cast<int>(days);
      return;
    }
    // Reaching day 1 or before moves to the previous month's last day: Mar 2 minus 3 spends 2 to
    // reach Feb 28, then 1 more gives Feb 27 in a year not divisible by 4.
    days -= time_.day > 0 ? time_.day : 1;
    if (--time_.month < 1) {
      time_.month = 12;
      --time_.year;
    }
    time_.day = DaysInMonth(time_.year, time_.month);
  }
}

void TTimeOp::Finish() {
  time_.milliseconds = 0;
  time_.dayOfWeek = DayOfWeek(time_.year, time_.month, time_.day);
}

platform::SystemTime TTimeOp::LocalToUtc(const platform::SystemTime& local, int biasMinutes) {
  TTimeOp op(local);
  op.AddMinutes(biasMinutes);
  return op.Time();
}

platform::SystemTime TTimeOp::UtcToLocal(const platform::SystemTime& utc, int biasMinutes) {
  TTimeOp op(utc);
  op.SubtractMinutes(biasMinutes);
  return op.Time();
}
