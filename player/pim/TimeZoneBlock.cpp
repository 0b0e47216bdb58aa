/*
 * Reads a VTIMEZONE block into observances and answers which offset is in force at a local time.
 * The constructor finds each STANDARD or DAYLIGHT sub-block's END and hands its lines to
 * ReadObservance, which collects DTSTART, the two offsets, the RRULE (read by ReadRule) and the
 * RDATE times as local seconds. OffsetMinutesAt gathers every observance's onsets (its first
 * onset, its RDATEs and RuleOnset's onsets in the years around the asked one) and takes the latest
 * that has taken effect. ZoneOffsetMinutes prefers the file's block and falls back to the system's
 * zone database.
 */
#include "player/pim/TimeZoneBlock.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <string_view>

#include "platform/TimeZones.h"
#include "player/files/ZqUtil.h"
#include "player/pim/DateTimeText.h"

namespace {

constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kMaxOrdinal = 5;

// Seconds since 1970-01-01 00:00:00 of a date and time, on the real calendar.
std::int64_t Seconds(std::chrono::sys_days day, const platform::SystemTime& time) {
  // Counts on the real Gregorian calendar through std::chrono, unlike TTimeOp's leap day in every
  // fourth year.
  return std::int64_t{day.time_since_epoch().count()} * kSecondsPerDay + time.hour * 3600 +
         time.minute * kSecondsPerMinute + time.second;
}

std::chrono::sys_days FirstOfMonth(int year, int month) {
  return std::chrono::sys_days(std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1);
}

std::int64_t Seconds(const platform::SystemTime& time) {
  // Adding day - 1 to the month's first day lets a day past the month's end roll into the next
  // month instead of giving an invalid date.
  return Seconds(FirstOfMonth(time.year, time.month) + std::chrono::days{time.day - 1}, time);
}

std::optional<int> Number(std::string_view digits) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Trailing characters reject the text; from_chars takes a leading '-' but not '+', which the
  // BYDAY ordinal strips first.
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return value;
}

// "+hhmm" or "+hhmmss" (or "-"): minutes east of UTC, seconds dropped.
std::optional<int> OffsetMinutes(std::string_view text) {
  if ((text.size() != 5 && text.size() != 7) || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  if (!std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // The digits were checked above, so both reads succeed. Example: "-0530" is 5 h 30 min, so -330;
  // "+013045" gives 90, its seconds never read.
  const int hours = *Number(text.substr(1, 2));
  const int minutes = *Number(text.substr(3, 2));
  if (hours > 23 || minutes > 59) return std::nullopt;
  const int offset = hours * 60 + minutes;
  return text[0] == '-' ? -offset : offset;
}

// "SU" ... "SA": 0 = Sunday.
std::optional<int> Weekday(std::string_view text) {
  constexpr std::string_view kDays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  const auto found = std::find(std::begin(kDays), std::end(kDays), text);
  if (found == std::end(kDays)) return std::nullopt;
  return static_cast<int>(found - std::begin(kDays));
}

// A date-time of an UNTIL or RDATE as seconds; a "Z" time shifted into the
// zone's time before the onset.
std::optional<std::int64_t> LocalSeconds(std::string_view text, int fromMinutes) {
  const std::optional<platform::SystemTime> time = ReadDateText(text);
  if (!time) return std::nullopt;
  // Example: a 10:00 "Z" time with fromMinutes -300 gives 05:00 local seconds.
  const bool utc = text.size() > date_text::kUtcMark && text[date_text::kUtcMark] == 'Z';
  return Seconds(*time) + (utc ? fromMinutes * kSecondsPerMinute : 0);
}

bool Opens(const TContentLine& line) {
  return line.Name() == "BEGIN" && (line.ValueIs(0, "STANDARD") || line.ValueIs(0, "DAYLIGHT"));
}

}  // namespace

TTimeZoneBlock::TTimeZoneBlock(const std::vector<TContentLine>& lines, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin + 1; i < end; ++i) {
    const TContentLine& line = lines[i];
    if (line.Name() == "TZID") {
      id_ = line.Text(TTextCharset::CodePage);
    } else if (Opens(line)) {
      const std::string& kind = line.Value(0);
      std::size_t close = i + 1;
      while (close < end && !(lines[close].Name() == "END" && lines[close].ValueIs(0, kind))) ++close;
      if (std::optional<Observance> observance = ReadObservance(lines, i, close)) {
        observances_.push_back(std::move(*observance));
      }
      // Skips past the observance so its lines are not read again as lines of the block.
      i = close;
    }
  }
}

std::optional<TTimeZoneBlock::Observance> TTimeZoneBlock::ReadObservance(const std::vector<TContentLine>& lines,
                                                                          std::size_t begin, std::size_t end) {
  std::optional<platform::SystemTime> start;
  std::optional<int> from;
  std::optional<int> to;
  std::string rule;
  std::vector<std::string> dates;
  for (std::size_t i = begin + 1; i < end; ++i) {
    const TContentLine& line = lines[i];
    if (line.Name() == "DTSTART") {
      start = ReadDateText(line.Value(0));
    } else if (line.Name() == "TZOFFSETFROM") {
      from = OffsetMinutes(line.Value(0));
    } else if (line.Name() == "TZOFFSETTO") {
      to = OffsetMinutes(line.Value(0));
    } else if (line.Name() == "RRULE") {
      rule = UpperCaseAnsi(line.WholeValue());
    } else if (line.Name() == "RDATE") {
      for (const std::string& date : SplitAt(line.WholeValue(), ',', false)) {
        // Only the part before '/' is kept, so a period gives its start.
        dates.push_back(date.substr(0, date.find('/')));
      }
    }
  }
  if (!start || !to) return std::nullopt;
  Observance observance;
  observance.start = *start;
  observance.to = *to;
  // Without TZOFFSETFROM the onset changes nothing: the offset before it equals the one after.
  observance.from = from.value_or(*to);
  // An observance without an RRULE ends up with no rule.
  observance.rule = ReadRule(rule, observance.from);
  for (const std::string& date : dates) {
    // An RDATE that does not read as a date is dropped.
    if (const std::optional<std::int64_t> onset = LocalSeconds(date, observance.from)) {
      observance.dates.push_back(*onset);
    }
  }
  return observance;
}

std::optional<TTimeZoneBlock::YearlyRule> TTimeZoneBlock::ReadRule(const std::string& text, int fromMinutes) {
  YearlyRule rule;
  bool yearly = false;
  std::optional<int> position;
  for (const std::string_view part : SplitAt(text, ';', false)) {
    const std::size_t equals = part.find('=');
    // A part without '=' rejects the whole rule; keys not handled below are ignored.
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = part.substr(0, equals);
    const std::string_view value = part.substr(equals + 1);
    if (key == "FREQ") {
      yearly = value == "YEARLY";
    } else if (key == "INTERVAL") {
      // A missing or unreadable INTERVAL also differs from 1 and rejects the rule.
      if (Number(value) != 1) return std::nullopt;
    } else if (key == "BYMONTH") {
      // A list such as "3,10" does not read as a number, leaving month 0, which is rejected below.
      rule.month = Number(value).value_or(0);
    } else if (key == "BYMONTHDAY") {
      // "8,9,...,14" is the second week: its first day counts.
      rule.monthDay = Number(value.substr(0, value.find(','))).value_or(0);
    } else if (key == "BYDAY") {
      // Example: "-1SU" is weekday 0 with ordinal -1; "+2SU" drops the '+' and gives 2; a list
      // like "MO,TU" leaves "MO," as the ordinal, which fails.
      const std::optional<int> weekday = value.size() >= 2 ? Weekday(value.substr(value.size() - 2)) : std::nullopt;
      const std::string_view ordinal = value.substr(0, value.size() - std::min<std::size_t>(2, value.size()));
      if (!weekday) return std::nullopt;
      rule.weekday = *weekday;
      if (!ordinal.empty()) {
        const std::optional<int> n = Number(ordinal.front() == '+' ? ordinal.substr(1) : ordinal);
        if (!n) return std::nullopt;
        rule.ordinal = *n;
      }
    } else if (key == "BYSETPOS") {
      position = Number(value);
      if (!position) return std::nullopt;
    } else if (key == "UNTIL") {
      const std::optional<std::int64_t> until = LocalSeconds(value, fromMinutes);
      if (!until) return std::nullopt;
      // LocalSeconds gives local seconds in the offset before the onsets; subtracting that offset
      // again gives UTC, so a "Z" value comes back unchanged.
      rule.untilUtc = *until - std::int64_t{fromMinutes} * kSecondsPerMinute;
    } else if (key == "COUNT") {
      rule.count = Number(value);
      if (!rule.count) return std::nullopt;
    }
  }
  // BYSETPOS stands in for a missing BYDAY ordinal: BYDAY=SU;BYSETPOS=-1 is the last Sunday.
  if (position && rule.ordinal == 0) rule.ordinal = *position;
  const bool byWeekday = rule.weekday >= 0 && rule.ordinal != 0 && std::abs(rule.ordinal) <= kMaxOrdinal;
  const bool byMonthDay = rule.ordinal == 0 && rule.monthDay >= 1 && rule.monthDay <= 31;
  // A plain BYDAY=SU with neither an ordinal nor a month day fits neither case and is rejected.
  if (!yearly || rule.month < 1 || rule.month > 12 || !(byWeekday || byMonthDay)) return std::nullopt;
  return rule;
}

std::optional<std::int64_t> TTimeZoneBlock::RuleOnset(const Observance& observance, int year) {
  using namespace std::chrono;
  const YearlyRule& rule = *observance.rule;
  const std::chrono::year y{year};
  const std::chrono::month m{static_cast<unsigned>(rule.month)};
  sys_days day;
  if (rule.ordinal > 0) {
    // nth.ok() is false when the month has no such weekday, such as a fifth Sunday in a month with
    // four.
    const year_month_weekday nth{y, m, weekday{static_cast<unsigned>(rule.weekday)}[static_cast<unsigned>(rule.ordinal)]};
    if (!nth.ok()) return std::nullopt;
    day = sys_days(nth);
  } else if (rule.ordinal < 0) {
    // An ordinal of -2 is the last such weekday less one week; stepping back past the month's
    // start means there is no onset.
    day = sys_days(year_month_weekday_last{y, m, weekday_last{weekday{static_cast<unsigned>(rule.weekday)}}}) -
          days{7 * (-rule.ordinal - 1)};
    if (year_month_day(day).month() != m) return std::nullopt;
  } else {
    const year_month_day date{y, m, std::chrono::day{static_cast<unsigned>(rule.monthDay)}};
    if (!date.ok()) return std::nullopt;
    day = sys_days(date);
    // The weekday difference counts forward 0 to 6 days: the 8th falling on a Wednesday, with
    // weekday Sunday, becomes the 12th.
    if (rule.weekday >= 0) day += weekday{static_cast<unsigned>(rule.weekday)} - weekday{day};
  }
  // Each onset takes DTSTART's time of day; onsets before DTSTART itself do not count.
  const std::int64_t onset = Seconds(day, observance.start);
  if (onset < Seconds(observance.start)) return std::nullopt;
  // COUNT counts years from DTSTART's year: COUNT=3 from 2020 allows 2020 to 2022.
  if (rule.count && year - observance.start.year >= *rule.count) return std::nullopt;
  // UNTIL is compared in UTC, with the onset shifted by the offset before it.
  if (rule.untilUtc && onset - std::int64_t{observance.from} * kSecondsPerMinute > *rule.untilUtc) return std::nullopt;
  return onset;
}

std::optional<int> TTimeZoneBlock::OffsetMinutesAt(const platform::SystemTime& local) const {
  const std::int64_t at = Seconds(local);
  // The onset in force is the latest whose change has happened by the local
  // time: a change forward only once the skipped hour is over.
  struct Onset {
    std::int64_t seconds;
    const Observance* observance;
  };
  std::optional<Onset> latest;
  std::optional<Onset> earliest;
  const auto consider = [&](std::int64_t seconds, const Observance& observance) {
    const std::int64_t changed =
        seconds + std::int64_t{std::max(0, observance.to - observance.from)} * kSecondsPerMinute;
    if (changed <= at && (!latest || changed > latest->seconds)) latest = Onset{changed, &observance};
    // The earliest onset of all is kept for a local time before every onset; the offset before it
    // applies then.
    if (!earliest || seconds < earliest->seconds) earliest = Onset{seconds, &observance};
  };
  for (const Observance& observance : observances_) {
    consider(Seconds(observance.start), observance);
    for (const std::int64_t date : observance.dates) consider(date, observance);
    if (!observance.rule) continue;
    // The years on either side catch onsets near a year boundary.
    for (int year = local.year - 1; year <= local.year + 1; ++year) {
      if (const std::optional<std::int64_t> onset = RuleOnset(observance, year)) consider(*onset, observance);
    }
  }
  if (latest) return latest->observance->to;
  if (earliest) return earliest->observance->from;
  return std::nullopt;
}

std::optional<int> ZoneOffsetMinutes(const std::vector<TTimeZoneBlock>& fileZones, const std::string& tzid,
                                     const platform::SystemTime& local) {
  const auto block = std::find_if(fileZones.begin(), fileZones.end(),
                                  [&tzid](const TTimeZoneBlock& zone) { return zone.Id() == tzid; });
  if (block != fileZones.end()) {
    // A block without observances gives nothing here and falls through to the system's database.
    if (const std::optional<int> offset = block->OffsetMinutesAt(local)) return offset;
  }
  return platform::zoneOffsetMinutes(tzid, local);
}
