/*
 * Converts between the library's FILETIMEs, dates and the text a date property reads as, and
 * derives the zone's shift from local time to UTC. EntryDateText produces the text form and
 * EntryDateFromText parses it back; ShiftedByZone applies the hours from GetTimeZoneBiasHours in
 * whole minutes.
 */
#include "outlookexport/AddressBookTimes.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "outlookexport/ExportError.h"
#include "platform/FileTime.h"
#include "platform/LocalTime.h"

namespace ostrel {

namespace {

constexpr double kMinutesPerHour = 60;

// The time's eight parts; false when the FILETIME is none (2^63 and above).
bool FileTimeToParts(const AblinkFileTime& fileTime, platform::SystemTime& parts) {
  // The two 32-bit halves are joined into one 64-bit count.
  const auto time = platform::systemTimeFromFileTime(std::uint64_t{fileTime.high} << 32 | fileTime.low);
  if (!time) return false;
  parts = *time;
  return true;
}

}  // namespace

float GetTimeZoneBiasHours() {
  const platform::TimeZoneInformation zone = platform::timeZoneInformation();
  const std::int64_t inForce = zone.state == platform::TimeZoneState::Daylight ? zone.daylightBias : zone.standardBias;
  // Summed in 64 bits so the range check below sees the true sum. For example, Bias -540 and
  // StandardBias 0 give -540 minutes, which is -9.0 hours.
  const std::int64_t minutes = std::int64_t{zone.bias} + inForce;
  if (minutes < std::numeric_limits<std::int32_t>::min() || minutes > std::numeric_limits<std::int32_t>::max()) {
    throw ExportError(kOverflow);
  }
  return static_cast<float>(static_cast<double>(minutes) / kMinutesPerHour);
}

bool FileTimeToDate(const AblinkFileTime& fileTime, platform::com::DATE& date) {
  platform::SystemTime parts;
  if (!FileTimeToParts(fileTime, parts)) return false;
  // Dropped so that the date holds whole seconds.
  parts.milliseconds = 0;
  const auto converted = platform::com::dateFromSystemTime(parts);
  if (!converted) return false;
  date = *converted;
  return true;
}

std::string EntryDateText(platform::com::DATE date) {
  const auto time = platform::com::systemTimeFromDate(date);
  return time ? platform::shortDateText(*time) + " " + platform::longTimeText(*time) : std::string();
}

std::optional<platform::com::DATE> EntryDateFromText(std::string_view text) {
  const auto time = platform::dateTimeFromText(text);
  return time ? platform::com::dateFromSystemTime(*time) : std::nullopt;
}

std::optional<platform::com::DATE> ShiftedByZone(platform::com::DATE date, float zoneHours) {
  // Converted back to whole minutes: -9.5 hours gives -570 minutes.
  return platform::com::dateAddMinutes(date, std::lround(zoneHours * kMinutesPerHour));
}

}  // namespace ostrel
