/*
 * Tests the zone and clock functions under time zones set for a scope by ScopedTimeZone. They
 * cover base bias, UTC and local times, a zone-information record with bias, daylight bias and
 * state, and fixed-width date and time texts that read back.
 */
#include "platform/LocalTime.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <tuple>

#include "tests/support/ScopedTimeZone.h"

namespace {

// Bias is in minutes behind UTC. New York (UTC-5) gives 300 and Tokyo gives -540. Berlin gives -60
// whatever the season. POSIX "NST3:30" gives 3×60+30 = 210.
TEST(LocalTime, BiasIsTheZonesBaseBiasWithoutDaylightSaving) {
  struct Case {
    const char* zone;
    int bias;
  };
  for (const Case& c : {Case{"Asia/Tokyo", -540}, Case{"America/New_York", 300}, Case{"Europe/Berlin", -60},
                        Case{"Asia/Kolkata", -330}, Case{"UTC", 0}, Case{"JST-9", -540},
                        Case{"EST5EDT,M3.2.0,M11.1.0", 300}, Case{"NST3:30NDT,M3.2.0,M11.1.0", 210}}) {
    const sim::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(platform::timeZoneBiasMinutes(), c.bias) << c.zone;
  }
}

// Seconds since the epoch of a time's fields read as UTC.
time_t asUtcSeconds(const platform::SystemTime& t) {
  // timegm applies no zone, so two times converted this way differ by exactly the zone's offset in
  // seconds.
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
  const sim::ScopedTimeZone zone("JST-9");
  const platform::SystemTime utc = platform::utcTime();
  const platform::SystemTime local = platform::localTime();
  // Read one after the other, so the second may have ticked in between.
  const time_t shift = asUtcSeconds(local) - asUtcSeconds(utc);
  // JST-9 puts local time 9×3600 = 32400 seconds ahead. One extra second is allowed for a tick
  // between the two reads.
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

// A zone three hours behind UTC whose daylight saving, 90 minutes ahead, lasts
// 30 days far from today: standard time now.
std::string zoneInStandardTimeNow() {
  // day is today's day of the year, from 1. Day 10 gives start 160, so daylight runs J160 to J190,
  // 150 days ahead. Day 300 fails day+180 ≤ 365 and gives start 120, ending at J150. Both ends
  // always stay within 1 to 365. "CCC3" is three hours behind UTC, and "DDD1:30" is 1:30 behind,
  // which is 90 minutes ahead of standard time.
  const time_t now = ::time(nullptr);
  struct tm today {};
  ::gmtime_r(&now, &today);
  const int day = today.tm_yday + 1;  // "Jn" counts 1 to 365
  const int start = day + 180 <= 365 ? day + 150 : day - 180;
  return "CCC3DDD1:30,J" + std::to_string(start) + "/0,J" + std::to_string(start + 30) + "/0";
}

TEST(LocalTime, TimeZoneInformationAsWindowsGivesIt) {
  using platform::TimeZoneState;
  struct Case {
    std::string zone;
    int bias;
    int daylightBias;
    TimeZoneState state;
  };
  // In "AAA5BBB,J1/0,J365/25", daylight runs from January 1 at 0:00 to past the end of day 365, so
  // it is daylight now. With no daylight offset given, it is one hour ahead, which gives -60.
  for (const Case& c : {Case{"XXX-8", -480, 0, TimeZoneState::NoDaylightSaving},
                        Case{"IST-5:30", -330, 0, TimeZoneState::NoDaylightSaving},
                        Case{"UTC", 0, 0, TimeZoneState::NoDaylightSaving},
                        Case{"AAA5BBB,J1/0,J365/25", 300, -60, TimeZoneState::Daylight},
                        Case{zoneInStandardTimeNow(), 180, -90, TimeZoneState::Standard}}) {
    const sim::ScopedTimeZone zone(c.zone);
    const platform::TimeZoneInformation information = platform::timeZoneInformation();
    EXPECT_EQ(information.bias, c.bias) << c.zone;
    EXPECT_EQ(information.standardBias, 0) << c.zone;
    EXPECT_EQ(information.daylightBias, c.daylightBias) << c.zone;
    EXPECT_EQ(information.state, c.state) << c.zone;
  }
}

TEST(LocalTime, ShortDateAndLongTimeTexts) {
  struct Case {
    platform::SystemTime time;  // year, month, day of the week, day, hour, minute, second
    const char* date;
    const char* clock;
  };
  // Years below 1000 are zero-padded to four digits, as 987 becomes "0987". The day-of-week field
  // plays no part in the texts.
  for (const Case& c : {Case{{2003, 10, 4, 2, 15, 20, 3}, "2003/10/02", "15:20:03"},
                        Case{{987, 1, 0, 5, 7, 8, 9}, "0987/01/05", "07:08:09"}}) {
    EXPECT_EQ(platform::shortDateText(c.time), c.date);
    EXPECT_EQ(platform::longTimeText(c.time), c.clock);
  }
}

// The default separator is '/', and the dashed form needs '-' to be passed. The refused texts
// cover a missing time, the wrong separator, a "T", a signed field, a trailing blank, and a
// leading blank with a one-digit second.
TEST(LocalTime, DateTimeTextsReadBack) {
  const auto read = platform::dateTimeFromText("2003/10/02 15:20:03");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(platform::shortDateText(*read) + " " + platform::longTimeText(*read), "2003/10/02 15:20:03");
  const auto dashed = platform::dateTimeFromText("0987-01-05 07:08:09", '-');
  ASSERT_TRUE(dashed.has_value());
  EXPECT_EQ(std::make_tuple(dashed->year, dashed->month, dashed->day, dashed->hour, dashed->minute, dashed->second),
            std::make_tuple(987, 1, 5, 7, 8, 9));
  for (const char* other : {"", "2003/10/02", "2003-10-02 15:20:03", "2003/10/02T15:20:03", "2003/10/02 15:20:+3",
                            "2003/10/02 15:20:03 ", " 2003/10/02 15:20:0"}) {
    EXPECT_FALSE(platform::dateTimeFromText(other).has_value()) << other;
  }
}

}  // namespace
