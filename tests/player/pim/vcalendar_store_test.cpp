// The event store on a simulated player, in a time zone eight hours east of
// UTC: import, day query, limits, save and load, damaged files, the notice.
#include "player/pim/vCalendarDBM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;

// kDb is the folder that holds the store's PKG, PGI and FNI files; kEvents is the folder that
// holds the source .vcs files.
constexpr const char* kDb = "F:\\MYMUSIC\\DB\\";
constexpr const char* kEvents = "F:\\MYMUSIC\\PIM\\VCALENDAR\\";

struct EventText {
  // The summary is written after ENCODING=QUOTED-PRINTABLE, so =0D and =0A in the test data encode
  // CR and LF.
  std::string summary;  // quoted-printable
  std::string start;    // DTSTART value; empty leaves the line out
  std::string end;      // DTEND value; empty leaves the line out
};

std::string Calendar(const std::vector<EventText>& events) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  for (const EventText& e : events) {
    text += "BEGIN:VEVENT\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:" + e.summary + "\r\n";
    if (!e.start.empty()) text += "DTSTART:" + e.start + "\r\n";
    if (!e.end.empty()) text += "DTEND:" + e.end + "\r\n";
    text += "END:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// Seconds are left out, so two times that differ only in their seconds compare equal.
std::string Date(const TEventTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

platform::SystemTime Day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  // Only year, month, day and the time of day are set; the third field stays 0 in every query.
  return {year, month, 0, day, hour, minute, second, 0};
}

// zone_ is declared before machine_, so the time zone is in force while the machine is built and
// is restored only after it is gone.
class EventStore : public ::testing::Test {
 protected:
  EventStore() {
    machine_.addPlayer('F');
    fs::create_directories(host("MYMUSIC/PIM/VCALENDAR"));
  }

  std::string host(const std::string& relative) const {
    return machine_.hostRoot('F') + "/" + relative;
  }
  std::string writeVcs(const std::string& name, const std::string& text) const {
    sim::WriteHostFile(host("MYMUSIC/PIM/VCALENDAR/" + name), text);
    return kEvents + name;
  }
  std::string readDb(const std::string& name) const {
    return sim::ReadHostFile(host("MYMUSIC/DB/" + name));
  }
  // ImportStream takes the given name as the events' source name, and that name comes back as
  // sourceName after a save and load.
  static void import(TvCalendarDBM& store, const std::string& source,
                     const std::vector<EventText>& events) {
    std::istringstream stream(Calendar(events));
    store.ImportStream(stream, source);
  }
  static std::vector<std::string> Summaries(const TvCalendarDBM& store) {
    std::vector<std::string> summaries;
    for (int i = 0; i < store.GetCount(); ++i) summaries.push_back(store.GetSummary(i));
    return summaries;
  }
  // Three events of one file, one of two more.
  static void Fill(TvCalendarDBM& store) {
    import(store, "a.vcs", {{"b", "20240301T100000", "20240301T110000"},
                            {"a", "20240302T100000", "20240302T110000"},
                            {"d", "20240303T100000", "20240303T110000"}});
    import(store, "b.vcs", {{"c", "20240304T100000", "20240304T110000"}});
  }

  const sim::ScopedTimeZone zone_{"CST-8"};  // eight hours east of UTC, no daylight saving
  sim::Machine machine_;
};

TEST_F(EventStore, EveryEventOfAFileBecomesAnItemInLocalTime) {
  TvCalendarDBM store(kDb, "F:\\");
  store.ImportFile(writeVcs("Trip.vcs",
                            Calendar({{"Zoo", "20240301T200000Z", "20240301T210000Z"},
                                      {"bus", "20240302T080000", "20240302T090000"},
                                      {"Airport", "20240303T070000", "20240303T073000"}})));
  // A file that holds no calendar and a file that does not exist each add nothing, and neither
  // raises.
  store.ImportFile(writeVcs("empty.vcs", "nothing\r\n"));
  store.ImportFile(std::string(kEvents) + "missing.vcs");
  ASSERT_EQ(store.GetCount(), 3);
  // Items are ordered by summary regardless of letter case: Airport, bus, Zoo.
  EXPECT_EQ(Summaries(store), (std::vector<std::string>{"Airport", "bus", "Zoo"}));
  TEVENT zoo;
  ASSERT_TRUE(store.GetEventRecord(zoo, 2));
  EXPECT_EQ(zoo.sourceName, "Trip.vcs");
  // 20:00 UTC plus eight hours is 04:00 the next day, and the stored time is local.
  EXPECT_EQ(Date(zoo.start), "2024-03-02 04:00");
  EXPECT_EQ(Date(zoo.end), "2024-03-02 05:00");
  EXPECT_EQ(zoo.built, 1);
  const std::string z(2, '\0');
  // The record text is rebuilt rather than copied: lines end in two zero bytes instead of CR LF,
  // and times are local with no trailing Z.
  EXPECT_EQ(zoo.text, "BEGIN:VCALENDAR" + z + "PRODID:TAVRO_ZQ_JUKEBOX" + z + "VERSION:1.0" + z +
                          "BEGIN:VEVENT" + z + "DTSTART:20240302T040000" + z +
                          "DTEND:20240302T050000" + z + "SUMMARY:Zoo" + z + "PRIORITY:0" + z +
                          "END:VEVENT" + z + "END:VCALENDAR" + z);
}

TEST_F(EventStore, DayQuery) {
  TvCalendarDBM store(kDb, "F:\\");
  import(store, "q.vcs", {{"multi", "20240301T100000", "20240303T090000"},
                          {"backwards", "20240310T100000", "20240309T100000"},
                          {"leap", "21000229T100000", "21000229T110000"},
                          {"month13", "20241301T100000", "20241302T100000"},
                          {"utc", "20240304T200000Z", "20240304T210000Z"},
                          {"allday", "20240320", "20240321"},
                          {"twodays", "20240326", "20240328"},
                          {"noend", "20240322T100000", ""},
                          {"nostart", "", "20240324T100000"}});
  struct Case {
    platform::SystemTime day;
    std::vector<std::string> found;
  };
  // Matching is by calendar day, not by instant. An event with a time is found on every day from
  // its start date through its end date, whatever the hour. A date-only end is exclusive, so
  // "allday" appears only on its first day. An event with no end appears on its start day, and one
  // with no start on its end day. An end before the start and a month of 13 are never matched. A
  // non-existent 29th of February still matches a query with the same fields. The UTC event moves
  // to the next local day.
  const Case cases[] = {
      {Day(2024, 2, 29, 23, 59, 59), {}},
      {Day(2024, 3, 1), {"multi"}},
      {Day(2024, 3, 2, 12), {"multi"}},
      {Day(2024, 3, 3, 23, 59, 59), {"multi"}},
      {Day(2024, 3, 4), {}},
      {Day(2024, 3, 5, 4, 30), {"utc"}},
      {Day(2024, 3, 9, 12), {}},
      {Day(2024, 3, 10, 12), {}},
      {Day(2100, 2, 29, 10), {"leap"}},
      {Day(2100, 3, 1), {}},
      {Day(2024, 13, 1, 12), {}},
      {Day(2024, 3, 19, 23, 59, 59), {}},
      {Day(2024, 3, 20, 12), {"allday"}},
      {Day(2024, 3, 21), {}},
      {Day(2024, 3, 22, 23), {"noend"}},
      {Day(2024, 3, 23), {}},
      {Day(2024, 3, 24), {"nostart"}},
      {Day(2024, 3, 26), {"twodays"}},
      {Day(2024, 3, 27, 23, 59, 59), {"twodays"}},
      {Day(2024, 3, 28), {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    const int count = store.EventsOnDay(c.day);
    for (int i = 0; i < count; ++i) found.push_back(store.GetSummary(store.DayEventIndex(i)));
    EXPECT_EQ(found, c.found) << c.day.year << "-" << c.day.month << "-" << c.day.day;
  }
  // DayEventIndex reads the hits of the latest EventsOnDay call. That call found nothing, so even
  // index 0 is out of range.
  EXPECT_THROW(store.DayEventIndex(0), std::out_of_range);
}

// 23:30 in Berlin is the next morning eight hours east of UTC: the event is
// found on the 16th, not the 15th.
TEST_F(EventStore, AnEventOfANamedZoneIsFoundOnItsLocalDay) {
  TvCalendarDBM store(kDb, "F:\\");
  store.ImportFile(writeVcs("berlin.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                                          "DTSTART;TZID=Europe/Berlin:20240315T233000\r\n"
                                          "DTEND;TZID=Europe/Berlin:20240316T003000\r\n"
                                          "SUMMARY:Late train\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  ASSERT_EQ(store.GetCount(), 1);
  TEVENT event;
  ASSERT_TRUE(store.GetEventRecord(event, 0));
  // In mid-March Berlin is one hour ahead of UTC: 23:30 there is 22:30 UTC, which is 06:30 eight
  // hours east.
  EXPECT_EQ(Date(event.start) + "|" + Date(event.end), "2024-03-16 06:30|2024-03-16 07:30");
  EXPECT_EQ(store.EventsOnDay(Day(2024, 3, 16)), 1);
  EXPECT_EQ(store.EventsOnDay(Day(2024, 3, 15)), 0);
}

// A calendar of several events makes one source text an event: the
// calendar with every other event and to-do left out, every other byte as
// it stands.
TEST(EventSourceTexts, OneCalendarEachEventOfAFile) {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:X\r\nEND:VTIMEZONE\r\n";
  const std::string a = "BEGIN:VEVENT\r\nSUMMARY:a\r\nEND:VEVENT\r\n";
  const std::string todo = "BEGIN:VTODO\r\nSUMMARY:t\r\nEND:VTODO\r\n";
  const std::string b = "BEGIN:VEVENT\r\nSUMMARY:b\r\n folded\r\nBEGIN:VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\n";
  const std::string tail = "X-OTHER:kept\r\nEND:VCALENDAR\r\n";
  EXPECT_EQ(TvCalendarDBM::SourceTexts(head + a + todo + b + tail),
            (std::vector<std::string>{head + a + tail, head + b + tail}));
  EXPECT_EQ(TvCalendarDBM::SourceTexts(head + a + tail), std::vector<std::string>{head + a + tail});
  // A text with no VCALENDAR wrapper yields no source texts. The folded line and the VALARM inside
  // event b stay in its text.
  EXPECT_EQ(TvCalendarDBM::SourceTexts(a), std::vector<std::string>{});
}

TEST_F(EventStore, SavedEventsLoadBackWithDatesOnly) {
  const std::string longSummary(60, 's');
  TvCalendarDBM store(kDb, "F:\\");
  Fill(store);
  import(store, "long.vcs", {{longSummary, "20240305T235900", "20240306T000100"}});
  ASSERT_TRUE(store.Save());

  TvCalendarDBM again(kDb, "F:\\");
  EXPECT_FALSE(again.FilesMissing());
  ASSERT_TRUE(again.EnsureLoaded());
  // The index file holds 50 bytes of summary, so the 60-character summary comes back cut to 50.
  EXPECT_EQ(Summaries(again), (std::vector<std::string>{"a", "b", "c", "d", std::string(50, 's')}));
  for (int i = 0; i < store.GetCount(); ++i) {
    TEVENT saved;
    TEVENT loaded;
    ASSERT_TRUE(store.GetEventRecord(saved, i));
    ASSERT_TRUE(again.GetEventRecord(loaded, i));
    EXPECT_EQ(loaded.summary, saved.summary.substr(0, 50));
    EXPECT_EQ(loaded.sourceName, saved.sourceName);
    // The full record text comes back from the package unchanged.
    EXPECT_EQ(loaded.text, saved.text);
    EXPECT_EQ(loaded.index, i);
    // The index stores dates only, so loaded times read 00:00.
    EXPECT_EQ(Date(loaded.start), Date(saved.start).substr(0, 10) + " 00:00");
    EXPECT_EQ(Date(loaded.end), Date(saved.end).substr(0, 10) + " 00:00");
  }
  TEVENT last;
  ASSERT_TRUE(again.GetEventRecord(last, 4));
  EXPECT_EQ(last.sourceName, "long.vcs");
  EXPECT_EQ(Date(last.end), "2024-03-06 00:00");
  // substr(10) skips the control line. The FNI lists one source name per item in store order: a, b
  // and d came from a.vcs and c from b.vcs.
  EXPECT_EQ(readDb("CALENDAR.FNI").substr(10), "\r\na.vcs\r\na.vcs\r\nb.vcs\r\na.vcs\r\nlong.vcs\r\n");
}

// The player's records and index summaries are one line each.
TEST_F(EventStore, LineBreaksInASummaryBecomeBlanks) {
  // A CR LF pair turns into a single blank, and a lone CR or a lone LF turns into one blank each.
  // This holds in memory, after a save and load, and in the record text.
  TvCalendarDBM store(kDb, "F:\\");
  import(store, "b.vcs", {{"Two=0D=0Alines=0Dand=0Amore", "20240301T100000", "20240301T110000"}});
  ASSERT_TRUE(store.Save());
  TvCalendarDBM again(kDb, "F:\\");
  ASSERT_TRUE(again.EnsureLoaded());
  for (const TvCalendarDBM* s : {&store, &again}) {
    TEVENT event;
    ASSERT_TRUE(s->GetEventRecord(event, 0));
    EXPECT_EQ(s->GetSummary(0), "Two lines and more");
    EXPECT_EQ(event.summary, "Two lines and more");
    EXPECT_NE(event.text.find(std::string("SUMMARY:Two lines and more") + '\0'), std::string::npos);
  }
}

TEST_F(EventStore, AnEmptyStoreSavesThreeEmptyFiles) {
  TvCalendarDBM store(kDb, "F:\\");
  // FilesMissing is true before the first save. Saving an empty store writes header-only PKG and
  // PGI files and an FNI with only the control line.
  EXPECT_TRUE(store.FilesMissing());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(readDb("CALENDAR.PKG").size(), 512u);
  EXPECT_EQ(readDb("CALENDAR.PGI").size(), 512u);
  EXPECT_EQ(readDb("CALENDAR.FNI"), "0001920000\r\n");
  TvCalendarDBM again(kDb, "F:\\");
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.GetCount(), 0);
}

TEST_F(EventStore, ImportsStopAtTheLimitAlsoWithinAFile) {
  struct Case {
    std::int32_t maxCount;
    int expected;
  };
  // Each case runs in a fresh store and imports four events. Importing stops as soon as the limit
  // is reached, even in the middle of y.vcs. IsFull holds exactly when the count equals the limit,
  // so a limit of 0 is full from the start and a limit of 1024 is not full after four events.
  for (const Case c : {Case{1024, 4}, Case{4, 4}, Case{2, 2}, Case{0, 0}}) {
    TvCalendarDBM store(kDb, "F:\\");
    EXPECT_EQ(store.MaxCount(), TvCalendarDBM::kDefaultMaxCount);
    store.SetMaxCount(c.maxCount);
    import(store, "x.vcs", {{"1", "20240101T000000", "20240101T000000"}});
    import(store, "y.vcs", {{"2", "20240101T000000", "20240101T000000"},
                            {"3", "20240101T000000", "20240101T000000"},
                            {"4", "20240101T000000", "20240101T000000"}});
    EXPECT_EQ(store.GetCount(), c.expected) << c.maxCount;
    EXPECT_EQ(store.IsFull(), c.expected == c.maxCount) << c.maxCount;
  }
}

TEST_F(EventStore, LoadFailsUnlessAllThreeFilesAgree) {
  struct Case {
    const char* what;
    int damage;  // 0 FNI with an extra name, 1 FNI missing, 2 PKG missing, 3 FNI control line
  };
  for (const Case c : {Case{"extra name", 0}, Case{"name index missing", 1},
                       Case{"package missing", 2}, Case{"control line", 3}}) {
    TvCalendarDBM writer(kDb, "F:\\");
    Fill(writer);
    ASSERT_TRUE(writer.Save());
    const std::string fni = std::string(kDb) + TVCALENDARFNI::kFileName;
    // Damage 0 saves a name index that is valid on its own but lists five names against four index
    // entries. Damage 3 writes a control line whose checksum is zero.
    if (c.damage == 0) {
      TVCALENDARFNI names("F:\\", fni);
      names.AddName("extra.vcs");
      ASSERT_TRUE(names.Save());
    } else if (c.damage == 3) {
      std::ofstream(host("MYMUSIC/DB/CALENDAR.FNI"), std::ios::binary | std::ios::trunc)
          << "0000000004\r\na.vcs\r\na.vcs\r\nb.vcs\r\na.vcs\r\n";
    } else {
      const std::string gone = c.damage == 1 ? fni : std::string(kDb) + TVCALENDARPKG::kFileName;
      // Save can leave a store file read-only, so resetting the attributes to archive lets the
      // delete go through.
      platform::setFileAttributes(gone, platform::kAttrArchive);
      ASSERT_TRUE(platform::deleteFile(gone));
    }

    TvCalendarDBM store(kDb, "F:\\");
    // FilesMissing reports only a file that is absent, not one that fails to agree with the
    // others.
    EXPECT_EQ(store.FilesMissing(), c.damage == 1 || c.damage == 2) << c.what;
    EXPECT_FALSE(store.EnsureLoaded()) << c.what;
    EXPECT_EQ(store.GetCount(), 0) << c.what;
    import(store, "n.vcs", {{"new", "20240101T000000", "20240101T000000"}});
    // After a failed load the store is empty, and saving it replaces all three files with a store
    // that holds only the new event.
    ASSERT_TRUE(store.Save()) << c.what;
    TvCalendarDBM again(kDb, "F:\\");
    EXPECT_TRUE(again.Load()) << c.what;
    EXPECT_EQ(Summaries(again), std::vector<std::string>{"new"}) << c.what;
  }
}

TEST_F(EventStore, AnEntryOutsideThePackageIsSkippedAndNamesStayAligned) {
  TvCalendarDBM writer(kDb, "F:\\");
  Fill(writer);
  ASSERT_TRUE(writer.Save());
  // Entries are in summary order, so entry 1 is "b". It starts at 512 + 68, and its last-byte
  // field is 64 bytes further on.
  std::string pgi = readDb("CALENDAR.PGI");
  // Entry 1 ("b"): its last byte far beyond the package.
  WriteU32(reinterpret_cast<std::uint8_t*>(pgi.data()) + 512 + 68 + 64, 100000);
  // The header is rebuilt with count 4 and a fresh sum over the whole body. The damaged file
  // therefore passes the file checks, and only the range check against the package can drop entry
  // 1.
  const auto* body = reinterpret_cast<const std::uint8_t*>(pgi.data()) + 512;
  TFileHeader header;
  header.SetCount(4);
  header.SetBodySum(ByteSum16(body, pgi.size() - 512));
  header.WriteInto(reinterpret_cast<std::uint8_t*>(pgi.data()));
  platform::setFileAttributes(std::string(kDb) + "CALENDAR.PGI", platform::kAttrArchive);
  sim::WriteHostFile(host("MYMUSIC/DB/CALENDAR.PGI"), pgi);

  TvCalendarDBM store(kDb, "F:\\");
  ASSERT_TRUE(store.Load());
  EXPECT_EQ(Summaries(store), (std::vector<std::string>{"a", "c", "d"}));
  TEVENT c;
  ASSERT_TRUE(store.GetEventRecord(c, 1));
  // Item 1 is now "c", and it still carries its own source name, so the skip did not shift the
  // names.
  EXPECT_EQ(c.sourceName, "b.vcs");
}

TEST_F(EventStore, AnIndexOutsideTheListShowsTheNotice) {
  std::vector<std::string> shown;
  // The handler records each notice instead of showing it and answers OK. The previous handler is
  // put back afterwards.
  const platform::MessageBoxHandler previous = platform::setMessageBoxHandler(
      [&shown](const std::string& text, const std::string& caption, unsigned type) {
        shown.push_back(text + "|" + caption + "|" + std::to_string(type));
        return platform::kIdOk;
      });
  TvCalendarDBM store(kDb, "F:\\");
  Fill(store);
  TEVENT event;
  ASSERT_TRUE(store.GetEventRecord(event, 3));
  EXPECT_EQ(event.summary, "d");
  EXPECT_FALSE(store.GetEventRecord(event, 4));
  EXPECT_FALSE(store.GetEventRecord(event, -1));
  // A failed lookup leaves the record from the last successful one in place.
  EXPECT_EQ(event.summary, "d");
  EXPECT_EQ(shown, (std::vector<std::string>{"Event Index error|Lumivox|0", "Event Index error|Lumivox|0"}));
  platform::setMessageBoxHandler(previous);

  // A record handed out is the caller's own: deleting the item leaves it whole.
  store.Delete(3);
  EXPECT_EQ(event.text.substr(0, 15), "BEGIN:VCALENDAR");
  EXPECT_EQ(store.GetCount(), 3);
  // After one delete the count is 3, so index 3 is out of range for both Delete and GetSummary.
  EXPECT_THROW(store.Delete(3), std::out_of_range);
  EXPECT_THROW(store.GetSummary(3), std::out_of_range);
}

}  // namespace
