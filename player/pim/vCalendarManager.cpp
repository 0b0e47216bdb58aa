#include "player/pim/vCalendarManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/CodePage.h"
#include "player/files/ZqUtil.h"
#include "player/pim/TimeOp.h"

namespace {

enum Property { kSUMMARY, kDTSTART, kDTEND, kLOCATION, kPRIORITY, kDESCRIPTION, kPropertyCount };
constexpr std::array<std::string_view, kPropertyCount> kProperties = {
    "SUMMARY", "DTSTART", "DTEND", "LOCATION", "PRIORITY", "DESCRIPTION"};

constexpr std::string_view kProductId = "PRODID:TAVRO_ZQ_JUKEBOX";
constexpr std::string_view kQuotedPrintable = ";ENCODING=QUOTED-PRINTABLE:";

// Date-time text: yyyymmddThhmmss, then "Z" for UTC; or a date alone, yyyymmdd.
namespace date_text {
constexpr std::size_t kLength = 15;
constexpr std::size_t kDateLength = 8;
constexpr std::size_t kUtcMark = 15;
struct Field {
  std::size_t offset;
  std::size_t width;
};
constexpr Field kYear{0, 4}, kMonth{4, 2}, kDay{6, 2}, kHour{9, 2}, kMinute{11, 2}, kSecond{13, 2};
constexpr std::string_view kTemplate = "00000000T000000";
}  // namespace date_text

// What a date-time that cannot be read stands for.
constexpr platform::SystemTime kFallbackTime{2000, 1, 6, 1, 0, 0, 0, 0};

std::optional<int> DecimalField(std::string_view text, date_text::Field field) {
  const std::string_view digits = text.substr(field.offset, field.width);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// The date and time of the first 15 characters, or the date of a text of
// exactly eight characters at 00:00:00, when they are digits that make a
// real date and time.
std::optional<platform::SystemTime> ReadDateText(std::string_view text) {
  using namespace date_text;
  const bool dateOnly = text.size() == kDateLength;
  if (!dateOnly && text.size() < kLength) return std::nullopt;
  const auto timeField = [&](Field field) { return dateOnly ? 0 : DecimalField(text, field); };
  const auto year = DecimalField(text, kYear), month = DecimalField(text, kMonth),
             day = DecimalField(text, kDay), hour = timeField(kHour), minute = timeField(kMinute),
             second = timeField(kSecond);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > TTimeOp::DaysInMonth(*year, *month) ||
      *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  return platform::SystemTime{*year, *month, TTimeOp::DayOfWeek(*year, *month, *day),
                              *day, *hour, *minute, *second, 0};
}

// A DTSTART or DTEND value as read, before the shift to UTC.
struct TimeValue {
  platform::SystemTime time;
  bool utc = false;       // a "Z" time, else local
  bool dateOnly = false;  // a date alone: a whole day
};

// Unreadable text stands for 2000-01-01 00:00:00.
TimeValue ReadTimeValue(std::string_view value) {
  const bool utc = value.size() > date_text::kUtcMark && value[date_text::kUtcMark] == 'Z';
  const std::optional<platform::SystemTime> time = ReadDateText(value);
  return {time.value_or(kFallbackTime), utc, time && value.size() == date_text::kDateLength};
}

bool DateBefore(const platform::SystemTime& a, const platform::SystemTime& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The event's start and end in UTC. A missing end is the start and a missing
// start the end, so the event still lies on its day; without both, both are
// 2000-01-01 00:00:00 local. A date-alone end after a date-alone start is
// exclusive, as calendar programs write whole days: the event ends at the
// last second of the day before it.
std::pair<platform::SystemTime, platform::SystemTime> EventTimes(
    const std::optional<std::string>& startText, const std::optional<std::string>& endText, int bias) {
  const TimeValue first = ReadTimeValue(startText ? *startText : endText.value_or(std::string()));
  TimeValue last = endText ? ReadTimeValue(*endText) : first;
  if (first.dateOnly && last.dateOnly && DateBefore(first.time, last.time)) {
    TTimeOp dayBefore(last.time);
    dayBefore.SubtractMinutes(1);
    last.time = dayBefore.Time();
    last.time.second = 59;
  }
  const auto inUtc = [bias](const TimeValue& value) {
    return value.utc ? value.time : TTimeOp::LocalToUtc(value.time, bias);
  };
  return {inUtc(first), inUtc(last)};
}

void PutDigits(std::string& text, date_text::Field field, int value) {
  int rest = value < 0 ? -value : value;
  for (std::size_t i = field.width; i-- > 0; rest /= 10) {
    text[field.offset + i] = static_cast<char>('0' + rest % 10);
  }
}

std::string DateText(const platform::SystemTime& time) {
  using namespace date_text;
  std::string text(kTemplate);
  PutDigits(text, kYear, time.year);
  PutDigits(text, kMonth, time.month);
  PutDigits(text, kDay, time.day);
  PutDigits(text, kHour, time.hour);
  PutDigits(text, kMinute, time.minute);
  PutDigits(text, kSecond, time.second);
  return text;
}

// A text property: the decoded value in the code page; a base-64 value is
// no text.
std::string TextValue(const TContentLine& line, TTextCharset unlabelled) {
  return line.IsBase64() ? std::string() : line.Text(unlabelled);
}

// A date-time: the first of the values cut at ";"; an encoded one is none.
std::string DateValue(const TContentLine& line) {
  return line.IsQuotedPrintable() || line.IsBase64() ? std::string() : line.Value(0);
}

std::int32_t IntegerValue(std::string_view text) {
  std::int32_t value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

TvCalendarEvent::TvCalendarEvent()
    : bias_(platform::timeZoneBiasMinutes()), start_(kFallbackTime), end_(kFallbackTime) {}

TvCalendarEvent::TvCalendarEvent(const std::vector<TContentLine>& lines, std::size_t endIndex,
                                 std::size_t beginIndex, TTextCharset unlabelled)
    : bias_(platform::timeZoneBiasMinutes()) {
  std::optional<std::string> startText;
  std::optional<std::string> endText;
  // Lines of blocks nested in the event (an alarm) are not the event's.
  int depth = 0;
  for (std::size_t i = beginIndex + 1; i < endIndex; ++i) {
    const std::string& name = lines[i].Name();
    if (name == "BEGIN") {
      ++depth;
    } else if (name == "END") {
      --depth;
    } else if (depth == 0) {
      ReadProperty(lines[i], unlabelled, startText, endText);
    }
  }
  std::tie(start_, end_) = EventTimes(startText, endText, bias_);
}

void TvCalendarEvent::ReadProperty(const TContentLine& line, TTextCharset unlabelled,
                                   std::optional<std::string>& startText,
                                   std::optional<std::string>& endText) {
  switch (std::find(kProperties.begin(), kProperties.end(), line.Name()) - kProperties.begin()) {
    case kSUMMARY:
      Summary = TextValue(line, unlabelled);
      break;
    case kLOCATION:
      Location = TextValue(line, unlabelled);
      break;
    case kDESCRIPTION:
      Description = TextValue(line, unlabelled);
      break;
    case kDTSTART:
      startText = DateValue(line);
      break;
    case kDTEND:
      endText = DateValue(line);
      break;
    case kPRIORITY:
      Priority = IntegerValue(line.Value(0));
      break;
    default:
      break;
  }
}

void TvCalendarEvent::SetStartTime(const platform::SystemTime& local) {
  start_ = TTimeOp::LocalToUtc(local, bias_);
}

void TvCalendarEvent::SetEndTime(const platform::SystemTime& local) {
  end_ = TTimeOp::LocalToUtc(local, bias_);
}

void TvCalendarEvent::GetStartTime(platform::SystemTime& local) const {
  local = TTimeOp::UtcToLocal(start_, bias_);
}

void TvCalendarEvent::GetEndTime(platform::SystemTime& local) const {
  local = TTimeOp::UtcToLocal(end_, bias_);
}

void TvCalendarEvent::Write(bool utc, TTextMode mode, TTextCharset charset,
                            std::vector<std::string>& lines) const {
  const std::string zone = utc ? "Z" : "";
  const platform::SystemTime start = utc ? start_ : TTimeOp::UtcToLocal(start_, bias_);
  const platform::SystemTime end = utc ? end_ : TTimeOp::UtcToLocal(end_, bias_);
  lines.emplace_back("BEGIN:VEVENT");
  lines.push_back("DTSTART:" + DateText(start) + zone);
  lines.push_back("DTEND:" + DateText(end) + zone);
  const std::array<std::pair<std::string_view, const std::string*>, 3> texts = {
      {{"LOCATION", &Location}, {"SUMMARY", &Summary}, {"DESCRIPTION", &Description}}};
  for (const auto& [property, value] : texts) {
    if (value->empty()) continue;
    if (mode == TTextMode::QuotedPrintable) {
      // A reader decodes backslash escapes, so a backslash of the text is one.
      const std::string escaped = BackslashEscaped(*value);
      const std::string text =
          charset == TTextCharset::Utf8 ? platform::codepage::toUtf8(escaped) : escaped;
      FoldEscapedLine(lines, std::string(property) + std::string(kQuotedPrintable) +
                                 QuotedPrintableValue(text));
    } else {
      // Plain text is the player's line-based record, every text as it is.
      const std::string text = charset == TTextCharset::Utf8 ? platform::codepage::toUtf8(*value) : *value;
      lines.push_back(std::string(property) + ":" + LineBreaksToBlanks(text));
    }
  }
  lines.push_back("PRIORITY:" + std::to_string(Priority));
  lines.emplace_back("END:VEVENT");
}

void TvCalendarManager::Clear() {
  events_.clear();
  version_ = "1.0";
  valid_ = true;
}

void TvCalendarManager::LoadFromStream(std::istream& stream) {
  Clear();
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  std::vector<TContentLine> lines;
  for (const TTextLine& line : UnfoldedLines(text)) lines.emplace_back(line.text);
  Parse(lines);
}

void TvCalendarManager::Parse(const std::vector<TContentLine>& lines) {
  const auto isMark = [](std::string_view mark) {
    return [mark](const TContentLine& line) {
      return line.Name() == mark && line.ValueIs(0, "VCALENDAR");
    };
  };
  const auto begin = std::find_if(lines.begin(), lines.end(), isMark("BEGIN"));
  const auto end = begin == lines.end() ? begin : std::find_if(begin + 1, lines.end(), isMark("END"));
  valid_ = end != lines.end();
  if (!valid_) return;
  const auto version = std::find_if(begin + 1, end, [](const TContentLine& line) {
    return line.Name() == "VERSION";
  });
  if (version != end) version_ = version->Value(0);

  // The BEGIN lines of the blocks open at each point. An event or to-do
  // inside another block is a structural error that ends the scan; other
  // blocks (alarms, time zones) nest freely.
  std::vector<std::size_t> open;
  const std::size_t last = end - lines.begin();
  for (std::size_t i = begin - lines.begin() + 1; i < last; ++i) {
    const TContentLine& line = lines[i];
    if (line.Name() == "BEGIN") {
      const bool isItem = line.ValueIs(0, "VEVENT") || line.ValueIs(0, "VTODO");
      if (isItem && !open.empty()) return;
      open.push_back(i);
    } else if (line.Name() == "END") {
      if (open.empty() || !line.ValueIs(0, lines[open.back()].Value(0))) return;
      const std::size_t blockBegin = open.back();
      open.pop_back();
      if (line.ValueIs(0, "VEVENT")) {
        events_.push_back(std::make_unique<TvCalendarEvent>(lines, i, blockBegin, FileCharset()));
      }
    }
  }
}

std::vector<std::string> TvCalendarManager::CalendarLines(
    const std::vector<const TvCalendarEvent*>& events, bool utc, TTextMode mode,
    TTextCharset charset) const {
  std::vector<std::string> lines = {"BEGIN:VCALENDAR", std::string(kProductId), "VERSION:" + version_};
  for (const TvCalendarEvent* event : events) event->Write(utc, mode, charset, lines);
  lines.emplace_back("END:VCALENDAR");
  return lines;
}

void TvCalendarManager::SaveToStream(std::ostream& stream) const {
  std::vector<const TvCalendarEvent*> events;
  for (const auto& event : events_) events.push_back(event.get());
  for (const std::string& line :
       CalendarLines(events, true, TTextMode::QuotedPrintable, FileCharset())) {
    stream << line << "\r\n";
  }
}

void TvCalendarManager::WriteEventRecord(std::size_t index, std::string& record) const {
  record.clear();
  if (index >= events_.size()) return;
  for (const std::string& line : CalendarLines({events_[index].get()}, false, TTextMode::Plain,
                                                 TTextCharset::CodePage)) {
    (record += line).append(2, '\0');
  }
}

std::int32_t TvCalendarManager::AddEvent() {
  events_.push_back(std::make_unique<TvCalendarEvent>());
  return static_cast<std::int32_t>(events_.size() - 1);
}

TTextCharset TvCalendarManager::FileCharset() const {
  return version_ == "2.0" ? TTextCharset::Utf8 : TTextCharset::CodePage;
}

TvCalendarEvent* TvCalendarManager::GetEvent(std::size_t index) const {
  return index < events_.size() ? events_[index].get() : nullptr;
}
