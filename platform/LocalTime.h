#pragma once
// Local time and the time zone as Windows reads them: the zone is the
// process's own (TZ) and its bias is the base bias, without daylight saving.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct SystemTime {
  int year = 0;
  int month = 0;   // 1-12
  int dayOfWeek = 0;  // 0 = Sunday
  int day = 0;     // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;
};

SystemTime localTime();
SystemTime utcTime();
// Minutes to add to local time to get UTC (UTC+9 gives -540), daylight saving ignored.
int timeZoneBiasMinutes();

// Which of the zone's biases is in force now (GetTimeZoneInformation's result).
enum class TimeZoneState {
  NoDaylightSaving = 0,  // the zone never leaves standard time
  Standard = 1,
  Daylight = 2,
};

// GetTimeZoneInformation: UTC = local time + bias + the bias of the state in
// force. The zone's standard time is its base, so standardBias is always 0;
// daylightBias is minus the daylight shift (an hour ahead gives -60), and 0
// in a zone without daylight saving.
struct TimeZoneInformation {
  int bias = 0;  // timeZoneBiasMinutes()
  int standardBias = 0;
  int daylightBias = 0;
  TimeZoneState state = TimeZoneState::NoDaylightSaving;
};
TimeZoneInformation timeZoneInformation();

// The time as the system's short date format writes it: "yyyy/MM/dd".
std::string shortDateText(const SystemTime& time);
// The time as the system's long time format writes it: "HH:mm:ss".
std::string longTimeText(const SystemTime& time);
// A date and time written as shortDateText + " " + longTimeText (the date's
// parts joined by dateSeparator instead of "/"): its six fields, the day of
// the week and milliseconds 0. Nothing for any other text; the fields are
// not checked against the calendar.
std::optional<SystemTime> dateTimeFromText(std::string_view text, char dateSeparator = '/');

}  // namespace platform
