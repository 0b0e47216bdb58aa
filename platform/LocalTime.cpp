#include "platform/LocalTime.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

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

struct tm localFields(time_t when) {
  struct tm fields {};
  ::localtime_r(&when, &fields);
  return fields;
}

// The zone's offset east of UTC in seconds while daylight saving is in force,
// looked for over the year from `from` on: the C library names the daylight
// shift nowhere else. Half-day steps find every daylight period a real zone has.
std::optional<long> daylightOffset(time_t from) {
  constexpr time_t kStep = 12 * 3600;
  constexpr time_t kYear = 366 * 24 * 3600;
  for (time_t when = from; when - from <= kYear; when += kStep) {
    const struct tm fields = localFields(when);
    if (fields.tm_isdst > 0) return fields.tm_gmtoff;
  }
  return std::nullopt;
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

TimeZoneInformation timeZoneInformation() {
  TimeZoneInformation information;
  information.bias = timeZoneBiasMinutes();
  if (::daylight == 0) return information;
  const time_t current = ::time(nullptr);
  const std::optional<long> offset = daylightOffset(current);
  if (!offset) return information;
  // The standard offset east of UTC is -timezone, so the shift is their difference.
  information.daylightBias = -static_cast<int>((*offset + ::timezone) / 60);
  information.state =
      localFields(current).tm_isdst > 0 ? TimeZoneState::Daylight : TimeZoneState::Standard;
  return information;
}

std::string shortDateText(const SystemTime& time) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d", time.year, time.month, time.day);
  return text;
}

std::string longTimeText(const SystemTime& time) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::optional<SystemTime> dateTimeFromText(std::string_view text, char dateSeparator) {
  // "yyyy/MM/dd HH:mm:ss": the separators' offsets, then each field's offset and width.
  constexpr std::size_t kLength = 19;
  const std::pair<std::size_t, char> separators[] = {
      {4, dateSeparator}, {7, dateSeparator}, {10, ' '}, {13, ':'}, {16, ':'}};
  if (text.size() != kLength) return std::nullopt;
  for (const auto& [offset, separator] : separators) {
    if (text[offset] != separator) return std::nullopt;
  }
  const auto field = [text](std::size_t offset, std::size_t width, int& value) {
    const std::string_view digits = text.substr(offset, width);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return true;
  };
  SystemTime time;
  if (!field(0, 4, time.year) || !field(5, 2, time.month) || !field(8, 2, time.day) || !field(11, 2, time.hour) ||
      !field(14, 2, time.minute) || !field(17, 2, time.second)) {
    return std::nullopt;
  }
  return time;
}

}  // namespace platform
