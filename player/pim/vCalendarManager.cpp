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
#include "player/pim/DateTimeText.h"
#include "player/pim/TimeOp.h"

namespace {

enum Property { kSUMMARY, kDTSTART, kDTEND, kLOCATION, kPRIORITY, kDESCRIPTION, kPropertyCount };
constexpr std::array<std::string_view, kPropertyCount> kProperties = {
    "SUMMARY", "DTSTART", "DTEND", "LOCATION", "PRIORITY", "DESCRIPTION"};

constexpr std::string_view kProductId = "PRODID:TAVRO_ZQ_JUKEBOX";

// What a date-time that cannot be read stands for.
constexpr platform::SystemTime kFallbackTime{2000, 1, 6, 1, 0, 0, 0, 0};

// A DTSTART or DTEND value as read, before the shift to UTC.
struct TimeValue {
  platform::SystemTime time;
  bool utc = false;       // a "Z" time, else local
  bool dateOnly = false;  // a date alone: a whole day
  std::string zone;       // the TZID it names, if any
};

// Unreadable text stands for 2000-01-01 00:00:00.
TimeValue ReadTimeValue(const TvCalendarEvent::TTimeText& value) {
  const std::string& text = value.text;
  const bool utc = text.size() > date_text::kUtcMark && text[date_text::kUtcMark] == 'Z';
  const std::optional<platform::SystemTime> time = ReadDateText(text);
  return {time.value_or(kFallbackTime), utc, time && text.size() == date_text::kDateLength, value.zone};
}

bool DateBefore(const platform::SystemTime& a, const platform::SystemTime& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// The event's start and end in UTC. A missing end is the start and a missing
// start the end, so the event still lies on its day; without both, both are
// 2000-01-01 00:00:00 local. A date-alone end after a date-alone start is
// exclusive, as calendar programs write whole days: the event ends at the
// last second of the day before it. A date and time of a named zone is a
// moment of that zone, when the file or the system knows the zone; a date
// alone is the player's local day whatever its zone.
std::pair<platform::SystemTime, platform::SystemTime> EventTimes(
    const std::optional<TvCalendarEvent::TTimeText>& startText,
    const std::optional<TvCalendarEvent::TTimeText>& endText, int bias,
    const std::vector<TTimeZoneBlock>& zones) {
  const TimeValue first = ReadTimeValue(startText ? *startText : endText.value_or(TvCalendarEvent::TTimeText{}));
  TimeValue last = endText ? ReadTimeValue(*endText) : first;
  if (first.dateOnly && last.dateOnly && DateBefore(first.time, last.time)) {
    TTimeOp dayBefore(last.time);
    dayBefore.SubtractMinutes(1);
    last.time = dayBefore.Time();
    last.time.second = 59;
  }
  const auto inUtc = [bias, &zones](const TimeValue& value) {
    if (value.utc) return value.time;
    const std::optional<int> offset =
        value.zone.empty() || value.dateOnly ? std::nullopt : ZoneOffsetMinutes(zones, value.zone, value.time);
    // The zone's offset is minutes east of UTC, the bias minutes west.
    return TTimeOp::LocalToUtc(value.time, offset ? -*offset : bias);
  };
  return {inUtc(first), inUtc(last)};
}

// The calendar's VTIMEZONE blocks, wherever they stand between its BEGIN and END lines.
std::vector<TTimeZoneBlock> ZoneBlocks(const std::vector<TContentLine>& lines, std::size_t begin, std::size_t end) {
  const auto marks = [](const TContentLine& line, std::string_view name) {
    return line.Name() == name && line.ValueIs(0, "VTIMEZONE");
  };
  std::vector<TTimeZoneBlock> zones;
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (!marks(lines[i], "BEGIN")) continue;
    std::size_t close = i + 1;
    while (close < end && !marks(lines[close], "END")) ++close;
    zones.emplace_back(lines, i, close);
    i = close;
  }
  return zones;
}

// A text property: the decoded value in the code page; a base-64 value is
// no text.
std::string TextValue(const TContentLine& line, TTextCharset unlabelled) {
  return line.IsBase64() ? std::string() : line.Text(unlabelled);
}

// A date-time: the first of the values cut at ";" (an encoded one is none)
// and the zone its TZID names.
TvCalendarEvent::TTimeText DateValue(const TContentLine& line) {
  if (line.IsQuotedPrintable() || line.IsBase64()) return {};
  return {line.Value(0), line.Parameter("TZID")};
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
                                 std::size_t beginIndex, TTextCharset unlabelled,
                                 const std::vector<TTimeZoneBlock>& zones)
    : bias_(platform::timeZoneBiasMinutes()) {
  std::optional<TTimeText> startText;
  std::optional<TTimeText> endText;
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
  std::tie(start_, end_) = EventTimes(startText, endText, bias_, zones);
}

void TvCalendarEvent::ReadProperty(const TContentLine& line, TTextCharset unlabelled,
                                   std::optional<TTimeText>& startText, std::optional<TTimeText>& endText) {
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
      FoldEscapedLine(lines, std::string(property) + QuotedPrintableParameters(text, charset) + ":" +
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
  eventBlocks_.clear();
  itemBlocks_.clear();
  version_ = "1.0";
  valid_ = true;
}

void TvCalendarManager::LoadFromStream(std::istream& stream) {
  Clear();
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  std::vector<TContentLine> lines;
  std::vector<TTextSpan> spans;
  for (const TTextLine& line : UnfoldedLines(text)) {
    lines.emplace_back(line.text);
    spans.push_back(line.span);
  }
  Parse(lines, spans);
}

void TvCalendarManager::Parse(const std::vector<TContentLine>& lines, const std::vector<TTextSpan>& spans) {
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

  const std::vector<TTimeZoneBlock> zones = ZoneBlocks(lines, begin - lines.begin(), end - lines.begin());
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
      const TTextSpan block{spans[blockBegin].begin, spans[i].end};
      if (line.ValueIs(0, "VEVENT")) {
        events_.push_back(std::make_unique<TvCalendarEvent>(lines, i, blockBegin, FileCharset(), zones));
        eventBlocks_.push_back(block);
      }
      if (line.ValueIs(0, "VEVENT") || line.ValueIs(0, "VTODO")) itemBlocks_.push_back(block);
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

std::optional<std::size_t> TvCalendarManager::FindEventByRecord(const std::string& record) const {
  std::string written;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    WriteEventRecord(i, written);
    if (written == record) return i;
  }
  return std::nullopt;
}

std::string TvCalendarManager::OnlyEvent(std::string_view text, std::size_t index) const {
  std::vector<TTextSpan> others = itemBlocks_;
  const TTextSpan& kept = eventBlocks_.at(index);
  std::erase_if(others, [&kept](const TTextSpan& block) { return block.begin == kept.begin; });
  return WithoutSpans(text, std::move(others));
}

std::string TvCalendarManager::WithoutEvent(std::string_view text, std::size_t index) const {
  return WithoutSpans(text, {eventBlocks_.at(index)});
}

std::string TvCalendarManager::WithEventRewritten(std::string_view text, std::size_t index) const {
  std::vector<std::string> lines;
  events_.at(index)->Write(true, TTextMode::QuotedPrintable, FileCharset(), lines);
  std::string block;
  for (const std::string& line : lines) (block += line) += "\r\n";
  return WithSpanReplaced(text, eventBlocks_.at(index), block);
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
