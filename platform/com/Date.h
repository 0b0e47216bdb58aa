#pragma once
// DATE, the OLE Automation date: days since 1899-12-30 00:00 as a double,
// the time of day as the fraction. Before that day the whole part counts
// back and the fraction still counts forward (-1.25 is 1899-12-29 06:00).
// Dates run from year 100 to 9999.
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

}  // namespace platform::com
