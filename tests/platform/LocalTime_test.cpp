#include "platform/LocalTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

namespace {

void useZone(const char* zone) {
  ::setenv("TZ", zone, 1);
  ::tzset();
}

TEST(LocalTime, BiasIsTheZonesBaseBiasWithoutDaylightSaving) {
  struct Case {
    const char* zone;
    int bias;
  };
  for (const Case& c : {Case{"Asia/Tokyo", -540}, Case{"America/New_York", 300}, Case{"Europe/Berlin", -60},
                        Case{"Asia/Kolkata", -330}, Case{"UTC", 0}, Case{"JST-9", -540},
                        Case{"EST5EDT,M3.2.0,M11.1.0", 300}, Case{"NST3:30NDT,M3.2.0,M11.1.0", 210}}) {
    useZone(c.zone);
    EXPECT_EQ(platform::timeZoneBiasMinutes(), c.bias) << c.zone;
  }
}

// Seconds since the epoch of a time's fields read as UTC.
time_t asUtcSeconds(const platform::SystemTime& t) {
  struct tm fields {};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  return ::timegm(&fields);
}

TEST(LocalTime, LocalTimeIsUtcShiftedByTheZone) {
  useZone("JST-9");
  const platform::SystemTime utc = platform::utcTime();
  const platform::SystemTime local = platform::localTime();
  // Read one after the other, so the second may have ticked in between.
  const time_t shift = asUtcSeconds(local) - asUtcSeconds(utc);
  EXPECT_GE(shift, 9 * 3600);
  EXPECT_LE(shift, 9 * 3600 + 1);
  for (const platform::SystemTime& t : {utc, local}) {
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.dayOfWeek, 0);
    EXPECT_LE(t.dayOfWeek, 6);
    EXPECT_GE(t.milliseconds, 0);
    EXPECT_LE(t.milliseconds, 999);
    EXPECT_GE(t.year, 2024);
  }
}

}  // namespace
