#pragma once
// The events of one vCalendar 1.0 file: read from and written to ".vcs"
// text, and written as the device record the player stores. Events are held
// in UTC and shown in local time; the shift is the time zone's base bias,
// without daylight saving. A time that names its zone (TZID) is read as a
// moment of that zone. Each event knows SUMMARY, DTSTART, DTEND,
// LOCATION, PRIORITY and DESCRIPTION; to-do blocks are dropped.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"
#include "player/pim/ContentLine.h"
#include "player/pim/TimeZoneBlock.h"

// How an event writes its texts: as they stand, or quoted-printable with
// soft line breaks.
enum class TTextMode { Plain = 0, QuotedPrintable = 2 };

class TvCalendarEvent {
 public:
  // A DTSTART or DTEND value as it stands and the TZID it names.
  struct TTimeText {
    std::string text;
    std::string zone;
  };

  // An empty event: empty texts, priority 0, both times 2000-01-01 00:00:00 UTC.
  TvCalendarEvent();
  // Builds the event from the lines strictly between its BEGIN:VEVENT line
  // and its END:VEVENT line; texts of lines without a CHARSET parameter are
  // in the unlabelled set. A missing DTEND is the start, a missing DTSTART
  // the end; a date alone is that day from 00:00:00 local, and a date-alone
  // DTEND after a date-alone DTSTART is exclusive (the event ends on the day
  // before). A date and time with a TZID is a moment of that zone, by the
  // file's VTIMEZONE block of that TZID (zones), else by the system's
  // time-zone database; a zone neither knows is local time.
  TvCalendarEvent(const std::vector<TContentLine>& lines, std::size_t endIndex,
                  std::size_t beginIndex, TTextCharset unlabelled, const std::vector<TTimeZoneBlock>& zones);

  std::string Summary;
  std::string Location;
  std::int32_t Priority = 0;
  std::string Description;

  // The times in and out in local time; held in UTC.
  void SetStartTime(const platform::SystemTime& local);
  void SetEndTime(const platform::SystemTime& local);
  void GetStartTime(platform::SystemTime& local) const;
  void GetEndTime(platform::SystemTime& local) const;
  const platform::SystemTime& StartUtc() const { return start_; }
  const platform::SystemTime& EndUtc() const { return end_; }

  // Appends BEGIN:VEVENT, the times (UTC with "Z", or local), the texts in
  // the character set, PRIORITY and END:VEVENT. Quoted-printable texts are
  // the file's, with every backslash escaped; plain texts are the player's
  // line-based record, as they are but for a line break, written as a blank.
  void Write(bool utc, TTextMode mode, TTextCharset charset, std::vector<std::string>& lines) const;

 private:
  // A text or PRIORITY property into its field; the DTSTART and DTEND texts
  // into their own, read once the whole event is known.
  void ReadProperty(const TContentLine& line, TTextCharset unlabelled, std::optional<TTimeText>& startText,
                    std::optional<TTimeText>& endText);

  int bias_;
  platform::SystemTime start_{};
  platform::SystemTime end_{};
};

class TvCalendarManager {
 public:
  TvCalendarManager() { Clear(); }

  // Frees every event; version "1.0"; valid.
  void Clear();
  // Clears, then reads the stream from its position to its end. IsValid
  // tells whether a BEGIN:VCALENDAR ... END:VCALENDAR pair was found. Folded
  // lines are unfolded first. A summary, location or description is one
  // text, a ";" in it included, its backslash escapes decoded.
  void LoadFromStream(std::istream& stream);
  // The ".vcs" form: times in UTC, texts quoted-printable, lines ending in
  // CR LF; texts in UTF-8 for a VERSION 2.0 calendar, which is UTF-8 by
  // definition (and is read so), else in the code page.
  void SaveToStream(std::ostream& stream) const;
  // The device record of one event (local times, plain texts, every line
  // followed by two zero bytes); empty when the index is not an event's.
  void WriteEventRecord(std::size_t index, std::string& record) const;
  // The first event whose device record is the one given.
  std::optional<std::size_t> FindEventByRecord(const std::string& record) const;

  // The text last read (from the stream's position on), taken apart by its
  // events' blocks, each from its BEGIN:VEVENT line to the line break after
  // its END:VEVENT line. Every other byte stays as it is.
  // The calendar of one event: every other event's block and every to-do's
  // left out.
  std::string OnlyEvent(std::string_view text, std::size_t index) const;
  // The text without the event's block.
  std::string WithoutEvent(std::string_view text, std::size_t index) const;
  // The text with the event's block written again as SaveToStream writes it.
  std::string WithEventRewritten(std::string_view text, std::size_t index) const;

  // Appends an empty event; its index.
  std::int32_t AddEvent();
  std::size_t ItemCount() const { return events_.size(); }
  // The event at the index, nullptr when there is none.
  TvCalendarEvent* GetEvent(std::size_t index) const;
  TvCalendarEvent* GetItem(std::size_t index) const { return GetEvent(index); }

  bool IsValid() const { return valid_; }
  const std::string& Version() const { return version_; }

 private:
  // The lines and where each lies in the text.
  void Parse(const std::vector<TContentLine>& lines, const std::vector<TTextSpan>& spans);
  // The calendar's head lines, the given events and its END line.
  std::vector<std::string> CalendarLines(const std::vector<const TvCalendarEvent*>& events,
                                         bool utc, TTextMode mode, TTextCharset charset) const;
  // The set of the file's texts that name none: UTF-8 for VERSION 2.0.
  TTextCharset FileCharset() const;

  std::string version_;
  std::vector<std::unique_ptr<TvCalendarEvent>> events_;
  // The blocks of the events read, and of the events and to-dos read.
  std::vector<TTextSpan> eventBlocks_;
  std::vector<TTextSpan> itemBlocks_;
  bool valid_ = true;
};
