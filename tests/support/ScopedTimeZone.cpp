/*
 * Saves TZ, or its absence, before setting the new zone; the destructor restores the old value or
 * unsets TZ, and tzset runs each time.
 */
#include "tests/support/ScopedTimeZone.h"

#include <stdlib.h>
#include <time.h>

namespace sim {

namespace {

std::optional<std::string> CurrentZone() {
  const char* zone = ::getenv("TZ");
  if (zone == nullptr) return std::nullopt;
  return std::string(zone);
}

}  // namespace

ScopedTimeZone::ScopedTimeZone(const std::string& zone) : previous_(CurrentZone()) {
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_) {
    ::setenv("TZ", previous_->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace sim
