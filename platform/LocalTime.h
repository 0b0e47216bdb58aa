#pragma once
// Local time and the time zone as Windows reads them: the zone is the
// process's own (TZ) and its bias is the base bias, without daylight saving.
#include <cstdint>

namespace platform {

struct SystemTime {
  int year = 0;
  int month = 0;   // 1-12
  int dayOfWeek = 0;  // 0 = Sunday
  int day = 0;     // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

SystemTime localTime();
SystemTime utcTime();
// Minutes to add to local time to get UTC (UTC+9 gives -540), daylight saving ignored.
int timeZoneBiasMinutes();

}  // namespace platform
