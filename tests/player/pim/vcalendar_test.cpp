// The vCalendar codec and its time-zone arithmetic.
#include "player/pim/vCalendarManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "player/pim/TimeOp.h"
#include "tests/support/DebianPython.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimPlayer.h"
#include "tests/support/TempFolder.h"

namespace {

// Eight hours east of UTC, no daylight saving: a base bias of -480.
constexpr const char* kEastZone = "CST-8";
// Five hours west of UTC: a base bias of +300.
constexpr const char* kWestZone = "EST5";

// Formats only the six calendar fields as "YYYY-MM-DD HH:MM:SS". Day of week and milliseconds are
// left out, so every text comparison below ignores them, and the tests check those two fields
// directly where they matter.
std::string TimeText(const platform::SystemTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Builds a time with the fields in the struct's declaration order. The third and the last members
// are set to zero here, and the second defaults to zero, so most callers pass only hour and
// minute.
platform::SystemTime Time(int year, int month, int day, int hour, int minute, int second = 0) {
  return {year, month, 0, day, hour, minute, second, 0};
}

// Joins summary, location, description, priority and both times in UTC, separated by "|". An event
// with empty texts and priority 0 therefore reads "|||0|" followed by the two times.
std::string Describe(const TvCalendarEvent& e) {
  return e.Summary + "|" + e.Location + "|" + e.Description + "|" + std::to_string(e.Priority) +
         "|" + TimeText(e.StartUtc()) + "|" + TimeText(e.EndUtc());
}

// The first line is "valid " plus the version, or "invalid"; then comes one line per event in list
// order. Events are listed even for an invalid calendar, so an "invalid" expectation also proves
// that no event was kept.
std::string Describe(const TvCalendarManager& calendar) {
  std::string text = calendar.IsValid() ? "valid " + calendar.Version() : "invalid";
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) text += "\n" + Describe(*calendar.GetEvent(i));
  return text;
}

// LoadFromStream reads from wherever the stream stands, and a fresh istringstream starts at the
// beginning of the text.
void Read(TvCalendarManager& calendar, const std::string& text) {
  std::istringstream stream(text);
  calendar.LoadFromStream(stream);
}

// Puts a VERSION 1.0 header and the closing line around the body, with CRLF endings. The body must
// itself end in CRLF, or its last line runs into END:VCALENDAR.
std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + body + "END:VCALENDAR\r\n";
}

// Wraps the given property lines in a single VEVENT inside a 1.0 calendar. An empty argument gives
// an event with no properties at all.
std::string Event(const std::string& lines) {
  return Calendar("BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n");
}

// Fixture for tests that read or write local times: each TEST_F runs with the zone held in its
// member.
class vCalendarTest : public ::testing::Test {
 protected:
  // Eight hours east of UTC, so a local 2024-02-29 23:50 is 15:50 UTC and a local 2000-01-01 00:00
  // is 1999-12-31 16:00 UTC; these figures recur in the expected texts below.
  const sim::ScopedTimeZone zone_{kEastZone};
};

TEST_F(vCalendarTest, ParseTable) {
  // A start and end in UTC that span the leap day. The rows about texts prepend it, so only the
  // text part of their expectation varies.
  const std::string times = "DTSTART:20240229T235000Z\r\nDTEND:20240301T000000Z\r\n";
  // The Describe tail that times parses to, unchanged because a trailing Z means UTC.
  const std::string utc = "|2024-02-29 23:50:00|2024-03-01 00:00:00";
  // An unreadable or absent local time falls back to 2000-01-01 00:00 local, which is this value
  // after the eight-hour shift. An unreadable value ending in Z instead gives 2000-01-01 00:00
  // UTC, as the month-13 row and the sign row show.
  const std::string fallback = "|1999-12-31 16:00:00|1999-12-31 16:00:00";  // 2000-01-01 local
  // One case: what labels a failure, text is the whole input, and expected is the full Describe
  // output.
  struct Row {
    const char* what;
    std::string text;
    std::string expected;
  };
  // Worked times: DTEND 2024-03-01 07:59:59 local, minus eight hours, is 2024-02-29 23:59:59 UTC.
  // A missing end copies the start and a missing start copies the end, but an unreadable DTEND
  // takes the fallback instead. Only the part before ";" counts. 2100-02-29 is accepted because
  // every fourth year counts as a leap year. A date alone such as 20240101 is local midnight,
  // which is 2023-12-31 16:00 UTC here.
  const Row rows[] = {
      {"local time shifted by the bias", Event("DTSTART:20240229T235000\r\nDTEND:20240301T075959\r\n"),
       "valid 1.0\n|||0|2024-02-29 15:50:00|2024-02-29 23:59:59"},
      {"a Z time as it stands", Event(times), "valid 1.0\n|||0" + utc},
      {"date alone is that day, local", Event("DTSTART:20240101\r\nDTEND:20240101T000000Z\r\n"),
       "valid 1.0\n|||0|2023-12-31 16:00:00|2024-01-01 00:00:00"},
      {"neither eight digits nor a date-time", Event("DTSTART:202401011\r\nDTEND:2024010\r\n"),
       "valid 1.0\n|||0" + fallback},
      {"no DTEND: the start", Event("DTSTART:20240229T235000Z\r\n"),
       "valid 1.0\n|||0|2024-02-29 23:50:00|2024-02-29 23:50:00"},
      {"no DTSTART: the end", Event("DTEND:20240301T075959\r\n"),
       "valid 1.0\n|||0|2024-02-29 23:59:59|2024-02-29 23:59:59"},
      {"an unreadable DTEND is no missing one", Event("DTSTART:20240229T235000Z\r\nDTEND:soon\r\n"),
       "valid 1.0\n|||0|2024-02-29 23:50:00|1999-12-31 16:00:00"},
      {"month 13, day 30 of February, hour 24",
       Event("DTSTART:20241301T000000Z\r\nDTEND:20230229T120000\r\nDTEND:20240101T240000\r\n"),
       "valid 1.0\n|||0|2000-01-01 00:00:00|1999-12-31 16:00:00"},
      {"signs and blanks are not digits", Event("DTSTART:2024+101T000000Z\r\nDTEND:2024010 T000000Z\r\n"),
       "valid 1.0\n|||0|2000-01-01 00:00:00|2000-01-01 00:00:00"},
      {"every fourth year is a leap year", Event("DTSTART:21000229T120000Z\r\nDTEND:21000229T120000Z\r\n"),
       "valid 1.0\n|||0|2100-02-29 12:00:00|2100-02-29 12:00:00"},
      {"missing times", Event(""), "valid 1.0\n|||0" + fallback},
      {"folded plain time", Event("DTSTART:20240229\r\n T235000Z\r\nDTEND:20240301T000000Z\r\n"),
       "valid 1.0\n|||0" + utc},
      {"quoted-printable text with a soft break",
       Event(times + "SUMMARY;ENCODING=QUOTED-PRINTABLE:Hello=\r\n W=3Arld\r\n"),
       "valid 1.0\nHello W:rld|||0" + utc},
      {"a continuation keeps what comes before its :",
       Event(times + "SUMMARY;ENCODING=QUOTED-PRINTABLE:Hello=\r\n Wor:ld\r\n"),
       "valid 1.0\nHello Wor:ld|||0" + utc},
      {"continuations holding ; and :, with and without a name before them",
       Event(times + "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:aa=\r\nbb: cc=\r\nx;y: z=\r\nb;c\r\n"),
       "valid 1.0\n||aabb: ccx;y: zb;c|0" + utc},
      {"a continuation beginning END: and text is text",
       Event(times + "SUMMARY;ENCODING=QUOTED-PRINTABLE:The=\r\nEND: credits\r\n"),
       "valid 1.0\nTheEND: credits|||0" + utc},
      {"a soft break never reaches past END:VEVENT",
       Event(times + "LOCATION;ENCODING=QUOTED-PRINTABLE:abc=\r\n"), "valid 1.0\n|abc||0" + utc},
      {"a quoted-printable text is one value, ; raw or escaped",
       Event(times + "SUMMARY;ENCODING=QUOTED-PRINTABLE:Lunch; with Bob=3B Ann\r\n"),
       "valid 1.0\nLunch; with Bob; Ann|||0" + utc},
      {"plain texts, folded, ; kept",
       Event(times + "SUMMARY:Lunch\r\n\twith Bob; Ann\r\nLOCATION:a;b\r\nDESCRIPTION:x;\r\n"),
       "valid 1.0\nLunchwith Bob; Ann|a;b|x;|0" + utc},
      {"a date-time is its first value",
       Event("DTSTART:20240229T235000Z;x\r\nDTEND:20240301;20240302\r\n"),
       "valid 1.0\n|||0|2024-02-29 23:50:00|2024-02-29 16:00:00"},
      {"base-64 text stays empty", Event(times + "SUMMARY;ENCODING=BASE-64:QUJD\r\n"),
       "valid 1.0\n|||0" + utc},
      {"priority", Event(times + "PRIORITY:3\r\n"), "valid 1.0\n|||3" + utc},
      {"priority that is not a number", Event(times + "PRIORITY:high\r\n"), "valid 1.0\n|||0" + utc},
      {"later lines replace, names ignore case", Event(times + "summary:a\r\nSUMMARY:b\r\n"),
       "valid 1.0\nb|||0" + utc},
      {"a line beginning with a blank continues the one before",
       Event(times + "summary:a\r\n  SUMMARY:b\r\n"), "valid 1.0\na SUMMARY:b|||0" + utc},
      {"a folded summary keeps its tail",
       Event(times + "SUMMARY:Planning in Sigmaringen-Veringen-Alt\r\n heim\r\nLOC\r\n ATION:R\r\n\t1\r\n"),
       "valid 1.0\nPlanning in Sigmaringen-Veringen-Altheim|R1||0" + utc},
      {"escapes in texts",
       Event(times + "SUMMARY:Lunch\\, Bob\\; Ann\r\nLOCATION:C:\\\\temp\\x\r\n"
                     "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:one\\ntwo\\Nthree=5C=5C=3B\r\n"),
       "valid 1.0\nLunch, Bob; Ann|C:\\temp\\x|one\r\ntwo\r\nthree\\;|0" + utc},
      {"an alarm inside the event",
       Event(times + "SUMMARY:s\r\nBEGIN:VALARM\r\nDESCRIPTION:ring\r\nEND:VALARM\r\n"),
       "valid 1.0\ns|||0" + utc},
      {"to-do between two events",
       Calendar("BEGIN:VEVENT\r\nSUMMARY:one\r\n" + times + "END:VEVENT\r\nBEGIN:VTODO\r\nSUMMARY:t\r\n"
                "END:VTODO\r\nBEGIN:VTIMEZONE\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nSUMMARY:two\r\n" +
                times + "END:VEVENT\r\n"),
       "valid 1.0\none|||0" + utc + "\ntwo|||0" + utc},
      {"nested event ends the scan",
       Calendar("BEGIN:VEVENT\r\nSUMMARY:one\r\n" + times + "END:VEVENT\r\nBEGIN:VEVENT\r\n"
                "BEGIN:VEVENT\r\nEND:VEVENT\r\nEND:VEVENT\r\n"),
       "valid 1.0\none|||0" + utc},
      {"END of another type ends the scan",
       Calendar("BEGIN:VEVENT\r\nEND:VTODO\r\nEND:VEVENT\r\n"), "valid 1.0"},
      {"END with no block open", Calendar("END:VEVENT\r\nBEGIN:VEVENT\r\nEND:VEVENT\r\n"), "valid 1.0"},
      {"version", "BEGIN:VCALENDAR\nVERSION:2.0\nVERSION:3\nEND:VCALENDAR\n", "valid 2.0"},
      {"no calendar", "BEGIN:VEVENT\r\nEND:VEVENT\r\n", "invalid"},
      {"no END:VCALENDAR", "BEGIN:VCALENDAR\rBEGIN:VEVENT\rEND:VEVENT\r", "invalid"},
  };
  // Each row reads into a fresh manager, so nothing carries over. In the structure rows, a nested
  // BEGIN:VEVENT, an END of another type, or an END with no block open stops the scan; events
  // already closed are kept and the calendar stays valid. VTODO, VTIMEZONE and VALARM blocks are
  // skipped. VERSION:3 after VERSION:2.0 leaves 2.0. Bare LF and bare CR also end lines, and a
  // calendar without BEGIN:VCALENDAR or END:VCALENDAR is invalid.
  for (const Row& row : rows) {
    TvCalendarManager calendar;
    Read(calendar, row.text);
    // In the text rows, a quoted-printable soft break joins the next line whole, with its leading
    // blank kept, even when that line looks like a property or END: line; a soft break on the last
    // text line stops before END:VEVENT. Plain folding drops one leading blank or tab.
    // Quoted-printable is decoded before backslash escapes, so =5C=5C=3B ends as one backslash and
    // ";". \n and \N become CRLF, and \x stays as it is. Base-64 text stays empty.
    EXPECT_EQ(Describe(calendar), row.expected) << row.what;
  }
}

// A date alone is that whole day in local time, in any zone; a date-alone
// DTEND after a date-alone DTSTART is exclusive, as calendar programs write it.
TEST_F(vCalendarTest, DateAloneIsThatDay) {
  // start and end are local texts, read through GetStartTime and GetEndTime rather than the UTC
  // accessors, so the same row holds in either zone.
  struct Row {
    std::string lines;
    std::string start;  // local
    std::string end;    // local
  };
  // A date-alone DTEND after a date-alone DTSTART ends one second before its day, so 20240102
  // gives 2024-01-01 23:59:59. A date-alone end equal to or before its start is taken as it
  // stands, and so is a date-time end; a missing end copies the start.
  const Row rows[] = {
      {"DTSTART:20240101\r\nDTEND:20240102\r\n", "2024-01-01 00:00:00", "2024-01-01 23:59:59"},
      {"DTSTART;VALUE=DATE:20240229\r\nDTEND;VALUE=DATE:20240302\r\n", "2024-02-29 00:00:00",
       "2024-03-01 23:59:59"},
      {"DTSTART:20241231\r\nDTEND:20250101\r\n", "2024-12-31 00:00:00", "2024-12-31 23:59:59"},
      {"DTSTART:20240301\r\nDTEND:20240301\r\n", "2024-03-01 00:00:00", "2024-03-01 00:00:00"},
      {"DTSTART:20240301\r\n", "2024-03-01 00:00:00", "2024-03-01 00:00:00"},
      {"DTSTART:20240301\r\nDTEND:20240302T120000\r\n", "2024-03-01 00:00:00", "2024-03-02 12:00:00"},
      {"DTSTART:20240302\r\nDTEND:20240301\r\n", "2024-03-02 00:00:00", "2024-03-01 00:00:00"},
  };
  // Runs the rows under both signs of bias; the scoped zone here sets the zone for one pass over
  // the rows.
  for (const char* zone : {kEastZone, kWestZone}) {
    const sim::ScopedTimeZone scoped(zone);
    for (const Row& row : rows) {
      TvCalendarManager calendar;
      Read(calendar, Event(row.lines));
      // Stops the test before GetEvent(0) is dereferenced when no event was read.
      ASSERT_EQ(calendar.ItemCount(), 1u);
      platform::SystemTime start;
      platform::SystemTime end;
      calendar.GetEvent(0)->GetStartTime(start);
      calendar.GetEvent(0)->GetEndTime(end);
      EXPECT_EQ(TimeText(start) + "|" + TimeText(end), row.start + "|" + row.end)
          << zone << " " << row.lines;
    }
  }
  // Five hours west, local midnight of 2024-01-01 is 05:00 UTC, and the exclusive end, 2024-01-01
  // 23:59:59 local, is 2024-01-02 04:59:59 UTC; both are shown through Describe's UTC times.
  const sim::ScopedTimeZone west(kWestZone);
  TvCalendarManager calendar;
  Read(calendar, Event("DTSTART:20240101\r\nDTEND:20240102\r\n"));
  EXPECT_EQ(Describe(calendar), "valid 1.0\n|||0|2024-01-01 05:00:00|2024-01-02 04:59:59");
}

// A VTIMEZONE block as Outlook writes one, under a TZID the system's
// database does not know: Central Europe from 2007, the United States'
// eastern zone with its rules before 2007 and after.
const std::string kWesternEurope =
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\n"
    "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
// Each DAYLIGHT and STANDARD rule here is bounded, by UNTIL or by its DTSTART year, so the reader
// has to pick the rule in force for the event's year. The 2007 onset uses BYDAY=SU with BYMONTHDAY
// 8 to 14, which is the second Sunday of March.
const std::string kEastern =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19870405T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;UNTIL=20060402T070000Z\r\nEND:DAYLIGHT\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:20070311T020000\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYMONTHDAY=8,9,10,11,12,13,14\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19671029T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20061029T060000Z\r\nEND:STANDARD\r\n"
    "BEGIN:STANDARD\r\nDTSTART:20071104T020000\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
// VTIMEZONE blocks as Outlook writes them, under TZIDs the system's database
// does not know: Central Europe from 2007, the United States' eastern zone
// with its rules before 2007 and after; then a block that names a zone the
// database knows and says otherwise (the file's word counts), and one of
// changes on given days only.
const std::string kOutlookZones =
    kWesternEurope + kEastern +
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Listed\r\nBEGIN:DAYLIGHT\r\nDTSTART:20240101T000000\r\nTZOFFSETFROM:+0000\r\n"
    "TZOFFSETTO:+0530\r\nRDATE:20240601T000000,20250601T000000\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
    "DTSTART:20240301T000000\r\nTZOFFSETFROM:+0530\r\nTZOFFSETTO:+0000\r\nRDATE:20240901T000000Z\r\n"
    "END:STANDARD\r\nEND:VTIMEZONE\r\n";

// A date and time that names its zone is a moment of that zone: by the
// file's VTIMEZONE block of that TZID, else by the system's time-zone
// database; a zone neither knows is local time, as a date alone is.
TEST_F(vCalendarTest, TimesOfANamedZone) {
  // dtstart is the whole DTSTART line without its CRLF, and utc is the expected StartUtc text.
  struct Row {
    const char* what;
    std::string dtstart;  // the DTSTART line
    std::string utc;
  };
  // Worked offsets: Paris is at +1 in March, so 23:30 is 22:30 UTC, and at +2 in July, so 12:00 is
  // 10:00. 02:30 on 2024-03-31 never occurs and takes the earlier +1, giving 01:30. 02:30 on
  // 2024-10-27 occurs twice and takes the first, at +2, giving 00:30. The file's Europe/Berlin
  // block says +0300, so 12:00 becomes 09:00. For Listed, 2024-06-15 follows the June daylight
  // date at +0530, giving 06:30. Before 2024-01-01, 12:00 stays 12:00.
  const Row rows[] = {
      {"the system's database, winter", "DTSTART;TZID=Europe/Paris:20240315T233000", "2024-03-15 22:30:00"},
      {"the system's database, summer", "DTSTART;TZID=Europe/Paris:20240715T120000", "2024-07-15 10:00:00"},
      {"a skipped hour: the offset before it", "DTSTART;TZID=Europe/Paris:20240331T023000",
       "2024-03-31 01:30:00"},
      {"an hour twice: the first", "DTSTART;TZID=Europe/Paris:20241027T023000", "2024-10-27 00:30:00"},
      {"a quoted TZID", "DTSTART;TZID=\"America/New_York\":20240101T000000", "2024-01-01 05:00:00"},
      {"the file's block, winter", "DTSTART;TZID=W. Europe Standard Time:20240315T233000",
       "2024-03-15 22:30:00"},
      {"the file's block, summer", "DTSTART;TZID=\"W. Europe Standard Time\":20240715T120000",
       "2024-07-15 10:00:00"},
      {"the file's block, a skipped hour", "DTSTART;TZID=W. Europe Standard Time:20240331T023000",
       "2024-03-31 01:30:00"},
      {"the file's block, an hour twice", "DTSTART;TZID=W. Europe Standard Time:20241027T023000",
       "2024-10-27 00:30:00"},
      {"rules until 2006: first Sunday of April", "DTSTART;TZID=Eastern:20060401T120000",
       "2006-04-01 17:00:00"},
      {"rules until 2006, after the change", "DTSTART;TZID=Eastern:20060402T120000", "2006-04-02 16:00:00"},
      {"rules from 2007: second Sunday of March", "DTSTART;TZID=Eastern:20240310T120000",
       "2024-03-10 16:00:00"},
      {"rules from 2007, before the change", "DTSTART;TZID=Eastern:20240309T120000", "2024-03-09 17:00:00"},
      {"rules from 2007: first Sunday of November", "DTSTART;TZID=Eastern:20241103T120000",
       "2024-11-03 17:00:00"},
      {"the file's block before the database", "DTSTART;TZID=Europe/Berlin:20240715T120000",
       "2024-07-15 09:00:00"},
      {"listed changes", "DTSTART;TZID=Listed:20240615T120000", "2024-06-15 06:30:00"},
      {"listed changes, a UTC one", "DTSTART;TZID=Listed:20240915T120000", "2024-09-15 12:00:00"},
      {"listed changes, the first onset", "DTSTART;TZID=Listed:20240102T120000", "2024-01-02 06:30:00"},
      {"listed changes, before the first", "DTSTART;TZID=Listed:20231215T120000", "2023-12-15 12:00:00"},
      {"a zone nobody knows is local", "DTSTART;TZID=Mars/Olympus:20240315T233000", "2024-03-15 15:30:00"},
      {"a UTC time stays UTC", "DTSTART;TZID=Europe/Paris:20240315T233000Z", "2024-03-15 23:30:00"},
      {"a date alone is the local day", "DTSTART;VALUE=DATE;TZID=Europe/Paris:20240315", "2024-03-14 16:00:00"},
  };
  // Each row puts all of kOutlookZones ahead of a one-line event. A zone nobody knows and a date
  // alone both fall to local time: 23:30 local is 15:30 UTC, and 2024-03-15 local midnight is
  // 2024-03-14 16:00 UTC despite its TZID. A trailing Z still means UTC.
  for (const Row& row : rows) {
    TvCalendarManager calendar;
    Read(calendar, Calendar(kOutlookZones + "BEGIN:VEVENT\r\n" + row.dtstart + "\r\nEND:VEVENT\r\n"));
    ASSERT_EQ(calendar.ItemCount(), 1u) << row.what;
    EXPECT_EQ(TimeText(calendar.GetEvent(0)->StartUtc()), row.utc) << row.what;
  }
}

// The moment is the player's day: 23:30 in Paris is the next morning eight
// hours east of UTC, and the device record says so.
TEST_F(vCalendarTest, AZonedEventLandsOnItsDayInLocalTime) {
  TvCalendarManager calendar;
  // The zone blocks are inserted right after the VERSION line, at the length of the header text,
  // so they come before the event that names them.
  Read(calendar, Event("DTSTART;TZID=Europe/Paris:20240315T233000\r\n"
                       "DTEND;TZID=W. Europe Standard Time:20240316T003000\r\nSUMMARY:Late\r\n")
                     .insert(std::string("BEGIN:VCALENDAR\r\nVERSION:1.0\r\n").size(), kOutlookZones));
  ASSERT_EQ(calendar.ItemCount(), 1u);
  platform::SystemTime start;
  platform::SystemTime end;
  calendar.GetEvent(0)->GetStartTime(start);
  calendar.GetEvent(0)->GetEndTime(end);
  // The start, 23:30 in Paris, is 22:30 UTC, which is 06:30 the next day at +8. The end, 00:30 by
  // the file's block at +1 in March, is 23:30 UTC, which is 07:30 local.
  EXPECT_EQ(TimeText(start) + "|" + TimeText(end), "2024-03-16 06:30:00|2024-03-16 07:30:00");
  std::string record;
  calendar.WriteEventRecord(0, record);
  // Record lines end in NUL bytes. Appending one NUL checks that DTSTART ends right at its
  // seconds, in local time and with no Z.
  EXPECT_NE(record.find(std::string("DTSTART:20240316T063000") + '\0'), std::string::npos);
}

TEST_F(vCalendarTest, ReadsFromTheStreamPosition) {
  TvCalendarManager calendar;
  std::istringstream stream("junk" + Event("SUMMARY:x\r\n"));
  // Skips the four bytes of "junk", so the calendar text begins at the stream's position.
  stream.seekg(4);
  calendar.LoadFromStream(stream);
  ASSERT_EQ(calendar.ItemCount(), 1u);
  // A second load starts over: a text with no calendar leaves zero events, not the earlier one.
  Read(calendar, "nothing");
  EXPECT_EQ(calendar.ItemCount(), 0u);
  // An index past the end gives nullptr.
  EXPECT_EQ(calendar.GetEvent(0), nullptr);
}

TEST_F(vCalendarTest, LocalTimesInAndOut) {
  TvCalendarManager calendar;
  // The result of AddEvent is used as the index of the new event.
  TvCalendarEvent& event = *calendar.GetEvent(calendar.AddEvent());
  // A new event starts at 2000-01-01 00:00 UTC, unlike an unreadable parsed time, which is that
  // moment in local time.
  EXPECT_EQ(TimeText(event.StartUtc()), "2000-01-01 00:00:00");
  // SetStartTime takes local time, so 05:00 at +8 is 21:00 UTC on the day before.
  event.SetStartTime(Time(2024, 1, 1, 5, 0));
  EXPECT_EQ(TimeText(event.StartUtc()), "2023-12-31 21:00:00");
  platform::SystemTime local;
  event.GetStartTime(local);
  EXPECT_EQ(TimeText(local), "2024-01-01 05:00:00");
  // The day of week is filled on the way out, with Sunday as 0, as the TimeOp rows show for
  // 2023-12-31.
  EXPECT_EQ(local.dayOfWeek, 1);  // a Monday

  // Five hours west for the rest of the test. An event built outside any manager converts the same
  // way: 22:00 local plus 300 minutes is 03:00 UTC the next day.
  const sim::ScopedTimeZone westZone(kWestZone);
  TvCalendarEvent west;
  west.SetEndTime(Time(2023, 12, 31, 22, 0));
  EXPECT_EQ(TimeText(west.EndUtc()), "2024-01-01 03:00:00");
  west.GetEndTime(local);
  EXPECT_EQ(TimeText(local), "2023-12-31 22:00:00");
}

// Each row adds minutes and checks the time, the day of week and zero milliseconds. It then
// subtracts the same minutes from the result and expects the starting time back.
TEST(TimeOp, Table) {
  struct Row {
    platform::SystemTime from;
    int minutes;
    std::string expected;
    int dayOfWeek;
  };
  // Worked: 2100-02-28 23:30 plus 60 minutes is 2100-02-29 00:30, because 2100 counts as a leap
  // year, and 1900 does likewise. 2024-01-31 12:00 plus 30 days is 2024-03-01, since February 2024
  // has 29 days. Taking 30 minutes from 00:10 on March 1 lands on February 29 in 2024 but on
  // February 28 in 2023.
  const Row rows[] = {
      {Time(2100, 2, 28, 23, 30), 60, "2100-02-29 00:30:00", 1},
      {Time(2023, 12, 31, 22, 0), 300, "2024-01-01 03:00:00", 1},
      {Time(2024, 3, 1, 0, 10), -30, "2024-02-29 23:40:00", 4},
      {Time(2023, 3, 1, 0, 10), -30, "2023-02-28 23:40:00", 2},
      {Time(2024, 1, 1, 0, 0, 59), -1, "2023-12-31 23:59:59", 0},
      {Time(2024, 4, 30, 23, 59), 1, "2024-05-01 00:00:00", 3},
      {Time(2024, 1, 31, 12, 0), 30 * 1440, "2024-03-01 12:00:00", 5},
      {Time(2024, 3, 1, 12, 0), -30 * 1440, "2024-01-31 12:00:00", 3},
      {Time(1900, 2, 28, 23, 0), 60, "1900-02-29 00:00:00", 4},
      {Time(2024, 6, 15, 10, 0), -480, "2024-06-15 02:00:00", 6},
      {Time(2024, 6, 15, 10, 0), 0, "2024-06-15 10:00:00", 6},
  };
  for (const Row& row : rows) {
    TTimeOp op(row.from);
    op.AddMinutes(row.minutes);
    EXPECT_EQ(TimeText(op.Time()), row.expected) << TimeText(row.from) << " + " << row.minutes;
    EXPECT_EQ(op.Time().dayOfWeek, row.dayOfWeek) << row.expected;
    EXPECT_EQ(op.Time().milliseconds, 0);
    // The way back starts from a new TTimeOp built from the result's time, not from the original
    // row.
    TTimeOp back(op.Time());
    back.SubtractMinutes(row.minutes);
    EXPECT_EQ(TimeText(back.Time()), TimeText(row.from)) << row.expected;
  }
}

TEST(TimeOp, MonthTableAndDatesOutsideIt) {
  // 2100 gives 29, so February gets 29 days in every year divisible by four. A month outside 1 to
  // 12 gives 0.
  EXPECT_EQ(TTimeOp::DaysInMonth(2100, 2), 29);
  EXPECT_EQ(TTimeOp::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(TTimeOp::DaysInMonth(2023, 12), 31);
  EXPECT_EQ(TTimeOp::DaysInMonth(2023, 0), 0);
  EXPECT_EQ(TTimeOp::DaysInMonth(2023, 13), 0);
  // Nonsense in, something within the calendar out, and never a read
  // outside the month table.
  for (const platform::SystemTime& t : {Time(2024, 0, 0, 0, 0), Time(2024, 13, 40, 30, 99),
                                        Time(-5, -3, -1, -1, -1)}) {
    TTimeOp op(t);
    op.AddMinutes(3 * 1440);
    op.SubtractMinutes(70 * 1440);
    // Only the month is checked; the day, hour and year that come out of the nonsense inputs are
    // not pinned down.
    EXPECT_GE(op.Time().month, 1);
    EXPECT_LE(op.Time().month, 12);
  }
}

TEST_F(vCalendarTest, WritesTheCalendarFile) {
  TvCalendarManager calendar;
  // Local times at +8, so 23:50 on the leap day is written as 15:50Z.
  Read(calendar, Event("DTSTART:20240229T235000\r\nDTEND:20240301T010000\r\nSUMMARY:Plan: a;b\r\n"
                       "LOCATION:Room=1\r\nPRIORITY:2\r\n"));
  // In plain text, ":" and ";" after the first ":" stay in the value.
  EXPECT_EQ(calendar.GetEvent(0)->Summary, "Plan: a;b");
  std::ostringstream out;
  calendar.SaveToStream(out);
  // The writer puts PRODID before VERSION and orders properties as DTSTART, DTEND, LOCATION,
  // SUMMARY, PRIORITY, whatever the input order. It leaves out the empty description and writes
  // each text quoted-printable, with "=", ":" and ";" encoded.
  EXPECT_EQ(out.str(),
            "BEGIN:VCALENDAR\r\nPRODID:TAVRO_ZQ_JUKEBOX\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n"
            "DTSTART:20240229T155000Z\r\nDTEND:20240229T170000Z\r\n"
            "LOCATION;ENCODING=QUOTED-PRINTABLE:Room=3D1\r\n"
            "SUMMARY;ENCODING=QUOTED-PRINTABLE:Plan=3A a=3Bb\r\n"
            "PRIORITY:2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
}

TEST_F(vCalendarTest, QuotedPrintableLinesFoldAt76) {
  TvCalendarEvent event;
  event.Summary = std::string(100, 'a');
  std::vector<std::string> lines;
  // Writes one event's lines into the vector. Empty location and description produce no lines, so
  // the seven lines are three before the summary, two for the summary, then priority and one more.
  event.Write(true, TTextMode::QuotedPrintable, TTextCharset::CodePage, lines);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3].size(), 76u);
  // The 34-byte prefix, 41 letters and the soft-break "=" make exactly 76 bytes. The other 59
  // letters go on the next line with no leading blank.
  EXPECT_EQ(lines[3], "SUMMARY;ENCODING=QUOTED-PRINTABLE:" + std::string(41, 'a') + "=");
  EXPECT_EQ(lines[4], std::string(59, 'a'));
  EXPECT_EQ(lines[5], "PRIORITY:0");
}

TEST_F(vCalendarTest, DeviceRecordInLocalTimeAndPlainText) {
  TvCalendarManager calendar;
  Read(calendar, Event("DTSTART:20240229T235000\r\nDTEND:20240301T000000\r\nSUMMARY:Meet\r\n"));
  // Starts non-empty to show that the call replaces the record rather than appending to it.
  std::string record = "old";
  calendar.WriteEventRecord(0, record);
  const std::string z(2, '\0');
  // Each line ends in two NUL bytes, times are local without Z, and texts are plain, with no
  // ENCODING parameter.
  EXPECT_EQ(record, "BEGIN:VCALENDAR" + z + "PRODID:TAVRO_ZQ_JUKEBOX" + z + "VERSION:1.0" + z +
                        "BEGIN:VEVENT" + z + "DTSTART:20240229T235000" + z +
                        "DTEND:20240301T000000" + z + "SUMMARY:Meet" + z + "PRIORITY:0" + z +
                        "END:VEVENT" + z + "END:VCALENDAR" + z);
  // An index with no event leaves the record empty.
  calendar.WriteEventRecord(1, record);
  EXPECT_EQ(record, "");
}

// The player's records are line-based; the ".vcs" file keeps the breaks.
TEST_F(vCalendarTest, DeviceRecordHasNoLineBreakInsideAText) {
  TvCalendarManager calendar;
  Read(calendar, Event("DTSTART:20240229T235000\r\nDTEND:20240301T000000\r\n"
                       "SUMMARY;ENCODING=QUOTED-PRINTABLE:Meet=0D=0Anow\r\n"
                       "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:"
                       "one=0D=0Atwo=0Dthree=0Afour=0D=0A=0D=0A\r\n"));
  std::string record;
  calendar.WriteEventRecord(0, record);
  const std::string z(2, '\0');
  // Each line break in a text, whether CRLF, a lone CR or a lone LF, becomes one blank in the
  // record, so the two trailing CRLFs give two trailing blanks.
  EXPECT_EQ(record, "BEGIN:VCALENDAR" + z + "PRODID:TAVRO_ZQ_JUKEBOX" + z + "VERSION:1.0" + z +
                        "BEGIN:VEVENT" + z + "DTSTART:20240229T235000" + z +
                        "DTEND:20240301T000000" + z + "SUMMARY:Meet now" + z +
                        "DESCRIPTION:one two three four  " + z + "PRIORITY:0" + z + "END:VEVENT" + z +
                        "END:VCALENDAR" + z);
  std::ostringstream out;
  calendar.SaveToStream(out);
  TvCalendarManager again;
  Read(again, out.str());
  // The saved file keeps every break as it was, lone CR and lone LF included.
  EXPECT_EQ(again.GetEvent(0)->Description, "one\r\ntwo\rthree\nfour\r\n\r\n");
}

// A declared character set, or UTF-8 by definition in a VERSION 2.0
// calendar, is converted into the system code page.
TEST_F(vCalendarTest, CharacterSetsIntoTheCodePage) {
  // version is the VERSION value, line is the SUMMARY line without CRLF, and cp1252 and cp932 are
  // the summaries expected under each code page. A character a code page cannot hold comes out as
  // "?".
  struct Row {
    const char* what;
    std::string version;
    std::string line;
    std::string cp1252;
    std::string cp932;
  };
  // The last row shows that a 1.0 calendar naming no charset is copied byte for byte, whatever the
  // code page.
  const Row rows[] = {
      {"UTF-8", "1.0", "SUMMARY;CHARSET=UTF-8:Caf\xC3\xA9 \xE6\x97\xA5", "Caf\xE9 ?", "Caf? \x93\xFA"},
      {"ISO-8859-1, quoted-printable", "1.0",
       "SUMMARY;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller", "M\xFCller", "M?ller"},
      {"SHIFT_JIS, folded plain text", "1.0", "SUMMARY;CHARSET=SHIFT_JIS:\x93\xFA\r\n \x96\x7B", "??",
       "\x93\xFA\x96\x7B"},
      {"VERSION 2.0 is UTF-8", "2.0", "SUMMARY:\xE2\x82\xAC \xE6\x97\xA5", "\x80 ?", "? \x93\xFA"},
      {"VERSION 1.0 is taken as it stands", "1.0", "SUMMARY:\x80\x93\xFA", "\x80\x93\xFA",
       "\x80\x93\xFA"},
  };
  // The whole table runs under each code page, with its own Machine set before any row is read.
  for (const int codePage : {1252, 932}) {
    sim::Machine machine;
    machine.setCodePage(codePage);
    for (const Row& row : rows) {
      TvCalendarManager calendar;
      Read(calendar, "BEGIN:VCALENDAR\r\nVERSION:" + row.version + "\r\nBEGIN:VEVENT\r\n" + row.line +
                         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
      ASSERT_EQ(calendar.ItemCount(), 1u) << row.what;
      EXPECT_EQ(calendar.GetEvent(0)->Summary, codePage == 1252 ? row.cp1252 : row.cp932)
          << row.what << " under " << codePage;
    }
  }
}

// What is read as UTF-8 by definition is written back as UTF-8, so an edited
// event of a VERSION 2.0 calendar keeps its accents; the player's record
// stays in the code page.
TEST_F(vCalendarTest, Version2CalendarKeepsItsAccents) {
  sim::Machine machine;
  machine.setCodePage(1252);
  TvCalendarManager calendar;
  Read(calendar, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20240101T100000Z\r\n"
                 "SUMMARY:Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(calendar.ItemCount(), 1u);
  // Read as UTF-8 because of VERSION 2.0, and held in code page 1252.
  EXPECT_EQ(calendar.GetEvent(0)->Summary, "Caf\xE9 cr\xE8me \x80");
  // Set directly in the code page, the form the fields hold.
  calendar.GetEvent(0)->Location = "Z\xFCrich";
  std::ostringstream out;
  calendar.SaveToStream(out);
  EXPECT_NE(out.str().find("\r\nVERSION:2.0\r\n"), std::string::npos);
  // The saved summary has the same bytes the input held, as quoted-printable, so both the version
  // and the UTF-8 form are kept on writing.
  EXPECT_NE(out.str().find("\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9 cr=C3=A8me =E2=82=AC\r\n"),
            std::string::npos);
  TvCalendarManager again;
  Read(again, out.str());
  ASSERT_EQ(again.ItemCount(), 1u);
  EXPECT_EQ(again.GetEvent(0)->Summary, "Caf\xE9 cr\xE8me \x80");
  // The edited location survives the UTF-8 round trip back into the code page.
  EXPECT_EQ(again.GetEvent(0)->Location, "Z\xFCrich");
  std::string record;
  again.WriteEventRecord(0, record);
  // The record keeps the code-page bytes, not UTF-8.
  EXPECT_NE(record.find(std::string("SUMMARY:Caf\xE9 cr\xE8me \x80") + '\0'), std::string::npos);
}

// Any text survives the ".vcs" file: soft breaks, escapes and folding land
// anywhere in it as its length grows.
TEST_F(vCalendarTest, LongTextsRoundTrip) {
  // Mixes separators, a closing "=", "=3D" and "=XY" look-alikes, tabs, doubled blanks, CRLF and
  // high bytes. Cutting at every seventh length then lands a soft break, an escape or a fold on
  // each kind of byte.
  const std::string pieces =
      "Agenda: one; two = three\r\nline two\ttab  spaces "
      "caf\xE9 \x80 \x9F\xFF "                          // CP1252
      "\x83\x5C\x83\x74\x83\x67 \x93\xFA\x96\x7B\x8C\xEA "  // CP932, trail bytes \ and {
      "=3D =XY := ;: end=";
  std::string text;
  while (text.size() < 400) text += pieces;
  for (std::size_t length = 1; length <= text.size(); length += 7) {
    TvCalendarManager calendar;
    TvCalendarEvent& event = *calendar.GetEvent(calendar.AddEvent());
    event.Description = text.substr(0, length);
    // Summary and location take other slices, so their lengths vary too. Priority follows the
    // length, so its digit count varies.
    event.Summary = text.substr(length % 50, 60);
    event.Location = text.substr(0, length % 90);
    event.Priority = static_cast<int>(length);
    event.SetStartTime(Time(2024, 2, 29, 23, 50));
    event.SetEndTime(Time(2024, 3, 1, 1, 0));
    std::ostringstream out;
    calendar.SaveToStream(out);
    // Every physical line, CRLF excluded, must fit in 76 bytes.
    for (std::string::size_type at = 0, end; (end = out.str().find("\r\n", at)) != std::string::npos;
         at = end + 2) {
      ASSERT_LE(end - at, 76u) << length;
    }
    TvCalendarManager again;
    Read(again, out.str());
    ASSERT_EQ(again.ItemCount(), 1u) << length;
    // Describe covers all texts, the priority and both UTC times, so one comparison checks the
    // whole round trip.
    EXPECT_EQ(Describe(*again.GetEvent(0)), Describe(event)) << length;
  }
}

// Debian's python3-vobject reads our ".vcs" output and agrees on the values.
TEST_F(vCalendarTest, VobjectReadsWhatWeWrite) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  TvCalendarManager calendar;
  TvCalendarEvent& first = *calendar.GetEvent(calendar.AddEvent());
  first.Summary = "Plan: a; b = c";
  first.Location = "Room 1";
  // 150 letters force folding before the CRLF, the ";" and the "=".
  first.Description = std::string(150, 'd') + "\r\nsecond line: with ; and =";
  first.Priority = 2;
  first.SetStartTime(Time(2024, 2, 29, 23, 50));
  first.SetEndTime(Time(2024, 3, 1, 1, 0));
  TvCalendarEvent& second = *calendar.GetEvent(calendar.AddEvent());
  second.Summary = "Second";
  second.SetStartTime(Time(2024, 1, 1, 0, 0));
  second.SetEndTime(Time(2024, 1, 1, 0, 30));

  const sim::TempFolder dir;
  std::ostringstream saved;
  calendar.SaveToStream(saved);
  const std::string path = dir.write("calendar.vcs", saved.str());
  // The script opens the file with newline="", so CRLF endings and folding reach vobject
  // untouched, and it prints each event as a Python list.
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read(), allowQP=True)
for e in c.vevent_list:
    text = lambda name: getattr(e, name).value if hasattr(e, name) else ""
    print(repr([text("summary"), text("location"), text("description"), e.priority.value,
                e.dtstart.value.isoformat(), e.dtend.value.isoformat()]))
)",
                                           {path});
  ASSERT_TRUE(output.has_value());
  // Times come back at +00:00 because they are written with Z, and local 23:50 at +8 is 15:50.
  // Priority prints as text. The second event's absent texts print as '', and its unset priority
  // still appears as '0'.
  EXPECT_EQ(*output,
            "['Plan: a; b = c', 'Room 1', '" + std::string(150, 'd') +
                "\\r\\nsecond line: with ; and =', '2', '2024-02-29T15:50:00+00:00', "
                "'2024-02-29T17:00:00+00:00']\n"
                "['Second', '', '', '0', '2023-12-31T16:00:00+00:00', '2023-12-31T16:30:00+00:00']\n");
}

// An iCalendar file with its VTIMEZONE blocks, as Google Calendar and
// Outlook write them: Debian's python3-vobject (through dateutil) and our
// reader find the same moments in UTC.
TEST_F(vCalendarTest, VobjectAgreesOnTimesOfTheFilesZones) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // This test's own Europe/Berlin block, with onsets from 1970, sits next to the two shared
  // blocks.
  const std::string berlin =
      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nX-LIC-LOCATION:Europe/Berlin\r\n"
      "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\n"
      "DTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
      "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\n"
      "DTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  std::string events;
  int n = 0;
  // Three zone names times five local times give fifteen events. Each has a numbered UID and a
  // summary naming its zone and time, so the output lines match one to one.
  for (const char* zone : {"Europe/Berlin", "W. Europe Standard Time", "Eastern"}) {
    for (const char* time : {"20240315T233000", "20240715T120000", "20061015T080000", "20061105T080000",
                             "20241231T235959"}) {
      events += "BEGIN:VEVENT\r\nUID:" + std::to_string(++n) + "@example.com\r\nDTSTAMP:20240101T000000Z\r\n"
                "DTSTART;TZID=\"" + zone + "\":" + time + "\r\nSUMMARY:" + zone + " " + time + "\r\nEND:VEVENT\r\n";
    }
  }
  const std::string text = "BEGIN:VCALENDAR\r\nPRODID:-//Google Inc//Google Calendar 70.9054//EN\r\nVERSION:2.0\r\n"
                           "CALSCALE:GREGORIAN\r\n" + berlin + kWesternEurope + kEastern + events + "END:VCALENDAR\r\n";
  const sim::TempFolder dir;
  // Converts each start to UTC and prints "summary|time", the same shape the loop below builds
  // from our reader.
  const auto output = sim::RunDebianPython(R"(
import sys, datetime, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read())
for e in c.vevent_list:
    utc = e.dtstart.value.astimezone(datetime.timezone.utc)
    print(e.summary.value + "|" + utc.strftime("%Y-%m-%d %H:%M:%S"))
)",
                                           {dir.write("zones.ics", text)});
  ASSERT_TRUE(output.has_value());
  TvCalendarManager calendar;
  Read(calendar, text);
  std::string ours;
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) {
    ours += calendar.GetEvent(i)->Summary + "|" + TimeText(calendar.GetEvent(i)->StartUtc()) + "\n";
  }
  EXPECT_EQ(ours, *output);
  EXPECT_NE(ours.find("Europe/Berlin 20240315T233000|2024-03-15 22:30:00\n"), std::string::npos);
  // 2006-10-15 falls before the old rule's October UNTIL, so daylight time at -4 applies and 08:00
  // is 12:00 UTC.
  EXPECT_NE(ours.find("Eastern 20061015T080000|2006-10-15 12:00:00\n"), std::string::npos);
}

// A ".vcs" of the code page names it on a quoted-printable line with bytes
// from 0x80, so that python3-vobject reads the right text; a VERSION 2.0
// calendar is UTF-8 by definition and names nothing.
TEST_F(vCalendarTest, QuotedPrintableLinesNameTheirCodePage) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  sim::Machine machine;
  machine.setCodePage(1252);
  for (const char* version : {"1.0", "2.0"}) {
    SCOPED_TRACE(version);
    TvCalendarManager calendar;
    // Replaces the three characters after "VERSION:" with this pass's version.
    Read(calendar, Calendar("BEGIN:VEVENT\r\nDTSTART:20240101T100000Z\r\nEND:VEVENT\r\n").replace(
                       std::string("BEGIN:VCALENDAR\r\nVERSION:").size(), 3, version));
    ASSERT_EQ(calendar.ItemCount(), 1u);
    calendar.GetEvent(0)->Summary = "Caf\xE9 am Stra\xDF" "enrand";
    calendar.GetEvent(0)->Location = "Room 1";
    std::ostringstream out;
    calendar.SaveToStream(out);
    // Under 1.0, only a text with bytes from 0x80 names WINDOWS-1252, placed before ENCODING.
    // Under 2.0 nothing is named.
    const std::string named = std::string(version) == "1.0" ? ";CHARSET=WINDOWS-1252" : "";
    EXPECT_NE(out.str().find("\r\nSUMMARY" + named + ";ENCODING=QUOTED-PRINTABLE:Caf="), std::string::npos) << out.str();
    // A text of plain ASCII names no charset in either version.
    EXPECT_NE(out.str().find("\r\nLOCATION;ENCODING=QUOTED-PRINTABLE:Room 1\r\n"), std::string::npos) << out.str();
    const sim::TempFolder dir;
    const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding="utf-8", newline="").read(), allowQP=True)
sys.stdout.buffer.write(c.vevent.summary.value.encode("utf-8"))
)",
                                             {dir.write("cafe.vcs", out.str())});
    ASSERT_TRUE(output.has_value());
    // vobject decodes by the named charset, or as UTF-8, and the script prints UTF-8, so both
    // passes must give the same bytes.
    EXPECT_EQ(*output, "Caf\xC3\xA9 am Stra\xC3\x9F" "enrand");
    TvCalendarManager again;
    Read(again, out.str());
    // Our reader turns both files back into the code-page text.
    EXPECT_EQ(again.GetEvent(0)->Summary, "Caf\xE9 am Stra\xDF" "enrand");
  }
}

// Texts as Outlook writes them: quoted-printable with ";" and ":" as they
// stand and soft line breaks anywhere, so a continuation may look like a
// property line. Debian's python3-vobject and our reader agree on each.
TEST_F(vCalendarTest, VobjectAgreesOnOutlookStyleTexts) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // The continuations after soft breaks begin with "bb:", "x;y:" and "END:", so they look like
  // property lines.
  const std::string rows[] = {
      "SUMMARY;ENCODING=QUOTED-PRINTABLE:Lunch; with Bob\r\n",
      "SUMMARY;ENCODING=QUOTED-PRINTABLE:Lunch=3B with: Bob\r\n",
      "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:aa=\r\nbb: cc=\r\nx;y: z=\r\nb;c\r\n",
      "LOCATION;ENCODING=QUOTED-PRINTABLE:Room=\r\n 4; floor: 2 =3D A=\r\nEND: of hall\r\n",
      "SUMMARY:Plain; with: colon\r\n",
  };
  std::string body;
  for (const std::string& row : rows) {
    // Each row becomes its own event with a fixed UTC start.
    body += "BEGIN:VEVENT\r\nDTSTART:20240101T100000Z\r\n" + row + "END:VEVENT\r\n";
  }
  const sim::TempFolder dir;
  const std::string path = dir.write("outlook.vcs", Calendar(body));
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read(), allowQP=True)
for e in c.vevent_list:
    text = lambda name: getattr(e, name).value if hasattr(e, name) else ""
    print("|".join([text("summary"), text("location"), text("description")]))
)",
                                           {path});
  ASSERT_TRUE(output.has_value());
  TvCalendarManager calendar;
  Read(calendar, Calendar(body));
  std::string ours;
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) {
    const TvCalendarEvent& event = *calendar.GetEvent(i);
    ours += event.Summary + "|" + event.Location + "|" + event.Description + "\n";
  }
  EXPECT_EQ(ours, *output);
  // In quoted-printable text ";" and ":" are kept and "=3B" and "=3D" are decoded. The blank that
  // opens a line after a soft break is kept, giving "Room 4".
  EXPECT_EQ(ours,
            "Lunch; with Bob||\nLunch; with: Bob||\n||aabb: ccx;y: zb;c\n"
            "|Room 4; floor: 2 = AEND: of hall|\nPlain; with: colon||\n");
}

}  // namespace
