#pragma once
// A VTIMEZONE block of a calendar file: the zone its TZID names, told by its
// STANDARD and DAYLIGHT observances. Each observance has an onset (DTSTART,
// a local time in the offset before it), the offsets before and after it
// (TZOFFSETFROM, TZOFFSETTO) and its later onsets: a yearly RRULE of one
// month (the n-th or last weekday, or a day of the month), or RDATE times.
// Other rules are not followed: such an observance has its first onset alone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "player/pim/ContentLine.h"

class TTimeZoneBlock {
 public:
  // The lines strictly between BEGIN:VTIMEZONE (at begin) and its END:VTIMEZONE
  // (at end). Observances that lack an onset or an offset after it are left out.
  TTimeZoneBlock(const std::vector<TContentLine>& lines, std::size_t begin, std::size_t end);

  const std::string& Id() const { return id_; }
  // Minutes to add to UTC to get the zone's time, in force at the local
  // time: one that occurs twice is the first of them, one that a change
  // skips is read with the offset before the change (RFC 5545, 3.3.5).
  // Nothing when the block has no observance.
  std::optional<int> OffsetMinutesAt(const platform::SystemTime& local) const;

 private:
  // The yearly onsets of an observance within one month.
  struct YearlyRule {
    int month = 0;    // 1-12
    int ordinal = 0;  // the n-th weekday (1 to 5), from the end (-1 to -5); 0: by monthDay
    int weekday = -1;  // 0 = Sunday; -1: none (monthDay itself)
    int monthDay = 0;  // with ordinal 0: that day, or the weekday on or after it
    std::optional<std::int64_t> untilUtc;  // seconds; onsets after it are none
    std::optional<int> count;              // onsets in all, the first included
  };
  struct Observance {
    platform::SystemTime start;
    int from = 0;  // minutes east of UTC before and after the onset
    int to = 0;
    std::optional<YearlyRule> rule;
    std::vector<std::int64_t> dates;  // RDATE onsets, local seconds
  };

  static std::optional<Observance> ReadObservance(const std::vector<TContentLine>& lines,
                                                  std::size_t begin, std::size_t end);
  // A yearly rule of one month; nothing for any other. UNTIL in local time
  // is in the offset before the onsets (fromMinutes).
  static std::optional<YearlyRule> ReadRule(const std::string& text, int fromMinutes);
  // The rule's onset in the year, local seconds; nothing when it has none.
  static std::optional<std::int64_t> RuleOnset(const Observance& observance, int year);

  std::string id_;
  std::vector<Observance> observances_;
};

// The offset (as OffsetMinutesAt) of a local time that names its zone: by
// the file's own block of that TZID, else by the system's time-zone
// database under that name; nothing when neither knows the zone.
std::optional<int> ZoneOffsetMinutes(const std::vector<TTimeZoneBlock>& fileZones, const std::string& tzid,
                                     const platform::SystemTime& local);
