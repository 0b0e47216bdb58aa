#pragma once
// FILETIME: the count of 100-nanosecond intervals since 1601-01-01 00:00 in
// the Gregorian calendar (SystemTimeToFileTime, FileTimeToSystemTime). The
// count carries no zone: a local wall time gives the FILETIME of that wall time.
#include <cstdint>
#include <optional>

#include "platform/LocalTime.h"

namespace platform {

// Nothing when a field is out of range (year 1601 to 30827, a real day of the
// month, hour 0-23, minute and second 0-59, milliseconds 0-999); the day of
// the week is not looked at.
std::optional<std::uint64_t> fileTimeFromSystemTime(const SystemTime& time);

// The time with its day of the week; nothing from 2^63 on, as on Windows.
std::optional<SystemTime> systemTimeFromFileTime(std::uint64_t fileTime);

}  // namespace platform
