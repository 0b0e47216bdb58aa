#pragma once
// The times of the address book: the library's FILETIMEs as dates, the text
// a date property reads as, and the zone's shift from local time to UTC.
#include <optional>
#include <string>
#include <string_view>

#include "outlookexport/standin/ablink/Ablink.h"
#include "platform/com/Date.h"

namespace ostrel {

// GetTimeZoneBiasHours: the hours that turn local time into UTC, (Bias +
// StandardBias) / 60 when no daylight saving is in force, (Bias +
// DaylightBias) / 60 while it is. Error 6 when the sum leaves 32 bits.
float GetTimeZoneBiasHours();

// FileTimeToDate: the date and time of day of the FILETIME, milliseconds
// dropped; false when it is none (2^63 and above) or its year is outside a
// date's.
bool FileTimeToDate(const AblinkFileTime& fileTime, platform::com::DATE& date);

// A date as a date property reads: the system's short date, a blank and its
// long time ("2003/10/02 15:20:03").
std::string EntryDateText(platform::com::DATE date);
// That text back as a date; nothing for any other text.
std::optional<platform::com::DATE> EntryDateFromText(std::string_view text);

// The date moved by the zone's hours, in whole minutes (a bias is whole
// minutes, so half-hour zones move by their half hour); nothing when the
// result leaves the range of dates.
std::optional<platform::com::DATE> ShiftedByZone(platform::com::DATE date, float zoneHours);

}  // namespace ostrel
