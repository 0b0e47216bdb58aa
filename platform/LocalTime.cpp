#include "platform/LocalTime.h"

#include <time.h>

namespace platform {

namespace {

using BrokenDown = struct tm* (*)(const time_t*, struct tm*);

SystemTime now(BrokenDown breakDown) {
  timespec clock{};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  struct tm fields {};
  breakDown(&clock.tv_sec, &fields);
  SystemTime time;
  time.year = fields.tm_year + 1900;
  time.month = fields.tm_mon + 1;
  time.dayOfWeek = fields.tm_wday;
  time.day = fields.tm_mday;
  time.hour = fields.tm_hour;
  time.minute = fields.tm_min;
  time.second = fields.tm_sec;
  time.milliseconds = static_cast<int>(clock.tv_nsec / 1000000);
  return time;
}

}  // namespace

// localtime_r applies the zone's daylight saving, as GetLocalTime does.
SystemTime localTime() {
  ::tzset();
  return now(::localtime_r);
}

SystemTime utcTime() { return now(::gmtime_r); }

int timeZoneBiasMinutes() {
  // `timezone` is the standard-time offset in seconds west of UTC: Windows' bias.
  ::tzset();
  return static_cast<int>(::timezone / 60);
}

}  // namespace platform
