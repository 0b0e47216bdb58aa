#pragma once
// The process's time zone (TZ) set for a test's scope: the previous value,
// or its absence, comes back at the end. Both times tzset() runs, so the C
// library's local time and the platform's bias follow at once.
//   sim::ScopedTimeZone tz("CST-8");   // eight hours east of UTC
#include <optional>
#include <string>

namespace sim {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace sim
