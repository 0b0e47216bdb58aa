#include "platform/TimeZones.h"

#include <chrono>
#include <exception>
#include <mutex>

// Howard Hinnant's date library, the model of C++20's time zones, on the
// system's zoneinfo files; std::chrono::locate_zone takes its place once the
// compiler's library has it.
#include <date/tz.h>

namespace platform {

std::optional<int> zoneOffsetMinutes(std::string_view zoneName, const SystemTime& local) {
  if (local.month < 1 || local.month > 12) return std::nullopt;
  // The library loads the database and each zone on first use; one lock
  // orders those loads for every caller, as a checker of threads sees them.
  static std::mutex lock;
  const std::lock_guard<std::mutex> held(lock);
  try {
    const date::time_zone* const zone = date::locate_zone(zoneName);
    const date::local_days first{date::year{local.year} / static_cast<unsigned>(local.month) / 1};
    const auto time = first + date::days{local.day - 1} + std::chrono::hours{local.hour} +
                      std::chrono::minutes{local.minute} + std::chrono::seconds{local.second};
    // The first of two, or the one before a gap, is first in both cases.
    const date::local_info info = zone->get_info(time);
    return static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(info.first.offset).count());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace platform
