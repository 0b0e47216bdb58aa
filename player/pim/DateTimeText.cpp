/*
 * Reads and writes the fixed-position date-time text. Each Field is an offset and width into the
 * yyyymmddThhmmss layout: DecimalField reads a field and PutDigits writes one into a copy of
 * kTemplate. ReadDateText accepts either an eight-character date or a text of at least 15
 * characters, then checks every field's range against the calendar through TTimeOp. DateText
 * writes each field of a SystemTime in turn.
 */
#include "player/pim/DateTimeText.h"

#include <algorithm>
#include <charconv>

#include "player/pim/TimeOp.h"

namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};
// The offsets skip position 8, where the "T" stands. kTemplate already holds the "T" there, so
// DateText never writes it.
constexpr Field kYear{0, 4}, kMonth{4, 2}, kDay{6, 2}, kHour{9, 2}, kMinute{11, 2}, kSecond{13, 2};
constexpr std::string_view kTemplate = "00000000T000000";

// Any non-digit in the field gives nothing. Fields are at most four digits wide, so the value
// always fits an int.
std::optional<int> DecimalField(std::string_view text, Field field) {
  const std::string_view digits = text.substr(field.offset, field.width);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

void PutDigits(std::string& text, Field field, int value) {
  // Writes the last width digits of the absolute value, zero-padded: month 7 gives "07", and year
  // 12345 in width 4 gives "2345".
  int rest = value < 0 ? -value : value;
  for (std::size_t i = field.width; i-- > 0; rest /= 10) {
    text[field.offset + i] = static_cast<char>('0' + rest % 10);
  }
}

}  // namespace

std::optional<platform::SystemTime> ReadDateText(std::string_view text) {
  // Only exactly eight characters is read as a date alone. Lengths 9 to 14 are rejected, and
  // anything past 15 characters (such as the "Z") is ignored.
  const bool dateOnly = text.size() == date_text::kDateLength;
  if (!dateOnly && text.size() < date_text::kLength) return std::nullopt;
  const auto timeField = [&](Field field) { return dateOnly ? 0 : DecimalField(text, field); };
  const auto year = DecimalField(text, kYear), month = DecimalField(text, kMonth),
             day = DecimalField(text, kDay), hour = timeField(kHour), minute = timeField(kMinute),
             second = timeField(kSecond);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // The day is checked against the month's length, so "20230230" gives nothing.
  if (*month < 1 || *month > 12 || *day < 1 || *day > TTimeOp::DaysInMonth(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  // The text holds no day of week, so it is derived from the date; milliseconds are 0.
  return platform::SystemTime{*year, *month, TTimeOp::DayOfWeek(*year, *month, *day),
                              *day, *hour, *minute, *second, 0};
}

std::string DateText(const platform::SystemTime& time) {
  std::string text(kTemplate);
  PutDigits(text, kYear, time.year);
  PutDigits(text, kMonth, time.month);
  PutDigits(text, kDay, time.day);
  PutDigits(text, kHour, time.hour);
  PutDigits(text, kMinute, time.minute);
  PutDigits(text, kSecond, time.second);
  return text;
}
