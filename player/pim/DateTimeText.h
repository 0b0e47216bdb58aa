#pragma once
// The date-time text of vCalendar files: yyyymmddThhmmss, the letter "T"
// between date and time, followed by "Z" when the value is UTC; or a date
// alone, yyyymmdd.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/LocalTime.h"

namespace date_text {
constexpr std::size_t kLength = 15;
constexpr std::size_t kDateLength = 8;
// Where "Z" stands after a date and time.
constexpr std::size_t kUtcMark = 15;
}  // namespace date_text

// The date and time of the first 15 characters (the "T" is not checked), or
// the date of a text of exactly eight characters at 00:00:00, when they are
// digits that make a real date and time of the player's calendar.
std::optional<platform::SystemTime> ReadDateText(std::string_view text);
// yyyymmddThhmmss, without "Z".
std::string DateText(const platform::SystemTime& time);
