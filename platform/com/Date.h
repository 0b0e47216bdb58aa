#pragma once
// DATE, the OLE Automation date: days since 1899-12-30 00:00 as a double,
// the time of day as the fraction. Before that day the whole part counts
// back and the fraction still counts forward (-1.25 is 1899-12-29 06:00).
// Dates run from year 100 to 9999.
#include <cstdint>
#include <optional>

#include "platform/LocalTime.h"

namespace platform::com {

using DATE = double;

// SystemTimeToVariantTime: milliseconds and day of week are ignored;
// nothing for a field out of its range or a year outside 100-9999.
std::optional<DATE> dateFromSystemTime(const SystemTime& time);
// VariantTimeToSystemTime: rounded to the whole second, day of week filled,
// milliseconds 0; nothing outside the range.
std::optional<SystemTime> systemTimeFromDate(DATE date);
// DateAdd("n", minutes, date): the date moved by the minutes along the
// time line (across 1899-12-30 too); nothing when either end lies outside
// the range.
std::optional<DATE> dateAddMinutes(DATE date, std::int64_t minutes);

}  // namespace platform::com
