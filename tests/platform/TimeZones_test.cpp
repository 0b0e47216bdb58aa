// The system's time-zone database by a zone's name.
#include "platform/TimeZones.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScopedTimeZone.h"

namespace {

// Fills year, month, day, hour and minute; every other field is zero.
platform::SystemTime Time(int year, int month, int day, int hour, int minute) {
  return {year, month, 0, day, hour, minute, 0, 0};
}

struct Row {
  const char* zone;
  platform::SystemTime local;
  // nullopt means the lookup must fail. That covers an unknown zone, a name that is not a zone
  // path, an empty name or month 13.
  std::optional<int> offset;
};

// A time in the spring gap takes the offset in force before the change. A time that occurs twice
// in autumn takes the first one, so 02:30 gives 120 and 03:00 gives 60.
const Row kRows[] = {
    {"Europe/Berlin", Time(2024, 3, 15, 23, 30), 60},
    {"Europe/Berlin", Time(2024, 7, 15, 12, 0), 120},
    {"Europe/Berlin", Time(2024, 3, 31, 2, 30), 60},    // skipped: the offset before the change
    {"Europe/Berlin", Time(2024, 10, 27, 2, 30), 120},  // twice: the first
    {"Europe/Berlin", Time(2024, 10, 27, 3, 0), 60},
    {"America/New_York", Time(2024, 1, 1, 0, 0), -300},
    {"America/St_Johns", Time(2024, 1, 1, 0, 0), -210},
    {"Asia/Kolkata", Time(2024, 6, 1, 12, 0), 330},
    {"UTC", Time(2024, 6, 1, 12, 0), 0},
    {"Mars/Olympus", Time(2024, 6, 1, 12, 0), std::nullopt},
    {"../../../etc/passwd", Time(2024, 6, 1, 12, 0), std::nullopt},
    {"", Time(2024, 6, 1, 12, 0), std::nullopt},
    {"Europe/Berlin", Time(2024, 13, 1, 12, 0), std::nullopt},
};

TEST(TimeZones, OffsetOfANamedZoneAtItsLocalTime) {
  // The process's own zone plays no part.
  for (const char* own : {"JST-9", "EST5EDT,M3.2.0,M11.1.0"}) {
    // The process zone is swapped for a fixed one and then for a rule-based one; every row must
    // give the same answer under both.
    const sim::ScopedTimeZone zone(own);
    for (const Row& row : kRows) {
      EXPECT_EQ(platform::zoneOffsetMinutes(row.zone, row.local), row.offset)
          << row.zone << " " << row.local.month << "-" << row.local.day << " " << row.local.hour << " under " << own;
    }
  }
}

TEST(TimeZones, LookupsFromManyThreadsAtOnce) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 50; ++i) {
        // Each thread starts at a different row and wraps around the table, so different zones are
        // looked up at the same moment.
        const Row& row = kRows[(t + i) % std::size(kRows)];
        // Mismatches are counted, not asserted, so the single check after the joins covers all 400
        // lookups.
        if (platform::zoneOffsetMinutes(row.zone, row.local) != row.offset) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
