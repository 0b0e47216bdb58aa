#pragma once
// Date arithmetic by whole minutes for the time-zone shift of calendar
// events. Its calendar has a leap day in every year divisible by 4 (no
// century rule), as the player's firmware counts.
#include <cstdint>

#include "platform/LocalTime.h"

class TTimeOp {
 public:
  explicit TTimeOp(const platform::SystemTime& time) : time_(time) {}

  // Both carry through hours, days, months and years; afterwards the
  // milliseconds are 0 and the day of week fits the date.
  void AddMinutes(std::int64_t minutes);
  void SubtractMinutes(std::int64_t minutes);
  const platform::SystemTime& Time() const { return time_; }

  // 0 for a month outside 1 to 12.
  static int DaysInMonth(int year, int month);
  // 0 = Sunday.
  static int DayOfWeek(int year, int month, int day);

  // The shift by the time zone's base bias (UTC = local time + bias).
  static platform::SystemTime LocalToUtc(const platform::SystemTime& local, int biasMinutes);
  static platform::SystemTime UtcToLocal(const platform::SystemTime& utc, int biasMinutes);

 private:
  void NextDays(std::int64_t days);
  void PreviousDays(std::int64_t days);
  void Finish();

  platform::SystemTime time_;
};
