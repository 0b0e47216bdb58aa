// Export kinds 1 and 2 through the Outlook stand-in: Outlook missing or
// failing, the contacts folder tree, the calendar, failed saves and copies,
// counts beyond an Integer, and single items.
#include <regex>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/outlookexport/OstrelFixture.h"

namespace ostreltest {
namespace {

// Fixture for the Outlook-backed kinds: it adds a log reader that hides the export's start time
// and a helper that gives a destination in the form the component's string arguments take.
class OstrelOutlook : public OstrelFixture {
 protected:
  // Only the first line can match, since ^ without the multiline flag anchors at the start of the
  // text; a log that begins with the timestamp line comes back beginning with "[start]\r\n", so
  // expected logs can be written out in full whatever the clock says.
  std::string logText(const std::string& path) {
    static const std::regex stamp(R"(^\[Export starting time:\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\]\r\n)");
    return std::regex_replace(sim::ReadHostFile(path), stamp, "[start]\r\n");
  }
  // The fixture folder of that name, in Windows form and UTF-16, for the destination and
  // log-folder arguments of exportAll.
  std::u16string target(const std::string& name) { return U16(windows(folder(name))); }
};

// The box that every call shows when it cannot use Outlook: that text, the "Ostrel" caption and an
// OK button only.
const sim::RecordedBox kOutlookUnusable{"Unable to use the Outlook module", "Ostrel", platform::kMbOk};

// The breakages are applied one after another to the same machine, so later rounds keep the
// earlier state; the second one clears "create" so that only logon fails in its round.
TEST_F(OstrelOutlook, WithoutOutlookEveryCallFailsAfterOneBox) {
  const std::vector<std::function<void()>> breakages = {
      [this] { machine.setOutlookStoreValue("create", "fail"); },
      [this] {
        machine.setOutlookStoreValue("create", "");
        machine.setOutlookStoreValue("logon", "fail");
      },
      [this] { removeOutlook(); },
  };
  EventSink& events = connect();
  const std::string logs = folder("logs");
  for (std::size_t i = 0; i < breakages.size(); ++i) {
    breakages[i]();
    // Counts report failure as -1 rather than as an error code, while the other calls return
    // kObjectNotSet.
    EXPECT_EQ(itemcount(1), -1) << i;
    EXPECT_EQ(itemcount(2), -1) << i;
    std::u16string filename;
    EXPECT_EQ(exportItem(1, 1, filename), ostrel::kObjectNotSet);
    std::u16string title;
    DATE modified = 0;
    EXPECT_EQ(getItem(1, 2, title, modified), ostrel::kObjectNotSet);
    // A log name per round keeps each round's log to that round's lines only.
    const std::string log = std::to_string(i) + ".log";
    EXPECT_EQ(exportAll(1, target("out"), u"", U16(log), U16(windows(logs))), ostrel::kObjectNotSet);
    EXPECT_EQ(logText(logs + "/" + log), "[start]\r\nUnable to use the Outlook module\r\n");
    // Boxes pile up over the rounds: each of the round's five calls shows one, so after the third
    // round 15 have been recorded.
    EXPECT_EQ(boxes.boxes(), std::vector<sim::RecordedBox>(5 * (i + 1), kOutlookUnusable));
  }
  // Only exportAll reports through the event sink, with one result per round, so three in all.
  EXPECT_EQ(events.results, std::vector<std::u16string>(3, u"Object variable or With block variable not set"));
  EXPECT_TRUE(FilesIn(folder("out")).empty());
}

// Subfolder A is exported before the root's own items; folder B, whose item type is not a contact
// one, and the empty folder C add no files and no log lines. The root's item of class 69 is
// neither saved nor listed.
TEST_F(OstrelOutlook, ContactFoldersAreWalkedSubfoldersFirst) {
  machine.addOutlookItem("Contacts/1.ini", {{"FullName", "C1"}});
  machine.addOutlookItem("Contacts/2.ini", {{"Class", "69"}, {"Subject", "Team list"}});
  machine.addOutlookItem("Contacts/3.ini", {{"FullName", "C2"}});
  machine.addOutlookItem("Contacts/A/1.ini", {{"FullName", "C3"}});
  machine.setOutlookFolder("Contacts/B", "Notes", "IPM.Note");
  machine.addOutlookItem("Contacts/B/1.ini", {{"FullName", "Not a contact folder"}});
  machine.setOutlookFolder("Contacts/C", "Empty", "IPM.Contact");
  EventSink& events = connect();
  const std::string out = folder("out");
  const std::string logs = folder("logs");

  EXPECT_EQ(exportAll(1, U16(windows(out)), u"", u"tree.log", U16(windows(logs))), 0);
  // One running number over the whole export: the root's files never replace A's.
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"OutlookvCard1.vcf", "OutlookvCard2.vcf", "OutlookvCard3.vcf"}));
  EXPECT_NE(sim::ReadHostFile(out + "/OutlookvCard1.vcf").find("FN:C3\r\n"), std::string::npos);
  EXPECT_NE(sim::ReadHostFile(out + "/OutlookvCard2.vcf").find("FN:C1\r\n"), std::string::npos);
  EXPECT_NE(sim::ReadHostFile(out + "/OutlookvCard3.vcf").find("FN:C2\r\n"), std::string::npos);
  // The log numbers items afresh in each folder (A's 1, then the root's 1 and 2), and the count
  // line gives 2 although three files were written.
  EXPECT_EQ(logText(logs + "/tree.log"),
            "[start]\r\nFolder:A\r\nName:\r\n1\x01" "C3\r\nFolder:Contacts\r\nName:\r\n1\x01" "C1\r\n2\x01" "C2\r\n"
            "Export Data Count:2\r\n--Address book export finish--\r\n");
  // Each progress entry holds two numbers and a text; for the root the first number starts at 3,
  // as many as the folder's items including the class-69 one, and drops to 2 when C1 is reported
  // again.
  EXPECT_EQ(events.progress, (std::vector<Progress>{{1, 0, u"A"},
                                                    {1, 1, u"C3"},
                                                    {3, 0, u"Contacts"},
                                                    {3, 1, u"C1"},
                                                    {2, 1, u"C1"},
                                                    {2, 2, u"C2"},
                                                    {2, 2, u"--Address book export finish--"}}));
  EXPECT_EQ(events.logFiles, (std::vector<std::u16string>{U16(windows(logs)) + u"\\tree.log"}));
  // The work folder "tmp" under the library's host folder must be gone once the export ends.
  EXPECT_FALSE(std::filesystem::exists(libraryHost() + "/tmp"));
}

// The item with RecurrenceState 1 is left out, and files are numbered over the saved items only,
// so the later "Dentist" item lands in OutlookvCal2.vcs.
TEST_F(OstrelOutlook, TheCalendarLeavesOutRecurringItems) {
  EventSink& events = connect();
  const std::string logs = folder("logs");
  EXPECT_EQ(exportAll(2, target("empty"), u"", u"empty.log", U16(windows(logs))), 0);
  // The log's text, and the line end that writing it adds.
  EXPECT_EQ(logText(logs + "/empty.log"), "[start]\r\n\r\n");
  // With nothing to export, the only progress event carries zeros and an empty text.
  EXPECT_EQ(events.progress, (std::vector<Progress>{{0, 0, u""}}));

  machine.addOutlookItem("Calendar/1.ini", {{"Subject", "Meeting"}, {"Start", "2024-03-01 09:00:00"}});
  machine.addOutlookItem("Calendar/2.ini", {{"Subject", "Weekly"}, {"RecurrenceState", "1"}});
  machine.addOutlookItem("Calendar/3.ini", {{"Subject", "Dentist"}, {"Start", "2024-03-02 15:00:00"}});
  // Cleared so that the second export's progress is compared on its own.
  events.progress.clear();
  const std::string out = folder("out");
  EXPECT_EQ(exportAll(2, U16(windows(out)), u"", u"calendar.log", U16(windows(logs))), 0);
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"OutlookvCal1.vcs", "OutlookvCal2.vcs"}));
  // The summary line carries a quoted-printable encoding parameter even for plain ASCII text.
  EXPECT_NE(sim::ReadHostFile(out + "/OutlookvCal2.vcs").find("SUMMARY;ENCODING=QUOTED-PRINTABLE:Dentist\r\n"),
            std::string::npos);
  EXPECT_EQ(logText(logs + "/calendar.log"),
            "[start]\r\nFolder:Calendar\r\n1\x01Meeting\r\n2\x01" "Dentist\r\nExport Data Count:2\r\n"
            "--Calendars export finish--\r\n");
  EXPECT_EQ(events.progress, (std::vector<Progress>{{3, 0, u"Calendar"},
                                                    {3, 1, u"Meeting"},
                                                    {2, 1, u"Meeting"},
                                                    {2, 2, u"Dentist"},
                                                    {2, 2, u"--Calendars export finish--"}}));
}

// Item 2's save fails with that HRESULT: the export stops there, returns the same code and reports
// Outlook's message; item 1's file stays, and the log ends with an empty line instead of the count
// and finish lines.
TEST_F(OstrelOutlook, AFailedSaveEndsTheExportWithOutlooksError) {
  machine.addOutlookItem("Contacts/1.ini", {{"FullName", "C1"}});
  machine.addOutlookItem("Contacts/2.ini", {{"FullName", "C2"}, {"SaveAsError", "0x80070005"}});
  machine.addOutlookItem("Contacts/3.ini", {{"FullName", "C3"}});
  EventSink& events = connect();
  const std::string out = folder("out");
  const std::string logs = folder("logs");
  // The cast keeps the HRESULT's bit pattern, which is negative as a signed 32-bit value.
  EXPECT_EQ(exportAll(1, U16(windows(out)), u"", u"x.log", U16(windows(logs))), static_cast<std::int32_t>(0x80070005));
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u"The operation failed."}));
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"OutlookvCard1.vcf"}));
  EXPECT_EQ(logText(logs + "/x.log"), "[start]\r\nFolder:Contacts\r\nName:\r\n1\x01" "C1\r\n2\x01" "C2\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(libraryHost() + "/tmp"));
}

// A read-only file where item 2's file would go is not replaced: a "Permission denied" error box
// appears and item 3 is never written, yet the export returns 0 and its log ends with the cancel
// line.
TEST_F(OstrelOutlook, AFileThatCannotBeReplacedStopsTheExportWithABox) {
  for (const char* name : {"C1", "C2", "C3"}) {
    machine.addOutlookItem(std::string("Contacts/") + name + ".ini", {{"FullName", name}});
  }
  const std::string out = folder("out");
  sim::WriteHostFile(out + "/OutlookvCard2.vcf", "kept");
  // Asserted, because without the read-only attribute item 2 would be saved over the file and the
  // test would show nothing.
  ASSERT_TRUE(platform::setFileAttributes(windows(out) + "\\OutlookvCard2.vcf", platform::kAttrReadOnly));
  const std::string logs = folder("logs");
  EXPECT_EQ(exportAll(1, U16(windows(out)), u"", u"x.log", U16(windows(logs))), 0);
  EXPECT_EQ(boxes.boxes(),
            (std::vector<sim::RecordedBox>{{"Permission denied", "Ostrel", platform::kMbIconError}}));
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"OutlookvCard1.vcf", "OutlookvCard2.vcf"}));
  EXPECT_EQ(sim::ReadHostFile(out + "/OutlookvCard2.vcf"), "kept");
  EXPECT_TRUE(logText(logs + "/x.log").ends_with("2\x01" "C2\r\nExport Data Count:2\r\n--Address book export cancel--\r\n"));
  EXPECT_FALSE(std::filesystem::exists(libraryHost() + "/tmp"));
}

// 40000 does not fit a 16-bit signed count, while 32767, its largest value, does; the count call
// gives -1, and the export of that kind returns kOverflow with a matching result event and no box.
TEST_F(OstrelOutlook, CountsBeyondAnIntegerFail) {
  machine.setOutlookStoreValue("contacts_count", "40000");
  machine.setOutlookStoreValue("calendar_count", "32767");
  EXPECT_EQ(itemcount(1), -1);
  EXPECT_EQ(itemcount(2), 32767);
  EventSink& events = connect();
  EXPECT_EQ(exportAll(1, target("out")), ostrel::kOverflow);
  EXPECT_EQ(events.results, (std::vector<std::u16string>{u"Overflow"}));
  EXPECT_TRUE(boxes.boxes().empty());
}

// Here the counts include the class-69 and class-40 items, which getItem lists but exportItem
// cannot write. In getItem and exportItem the index comes before the kind.
TEST_F(OstrelOutlook, SingleItemsAreReadAndSaved) {
  machine.addOutlookItem("Contacts/1.ini", {{"FullName", "Ann"}, {"LastModificationTime", "2003-10-02 15:20:03"}});
  machine.addOutlookItem("Contacts/2.ini", {{"Class", "69"}, {"Subject", "Team list"}});
  machine.addOutlookItem("Calendar/1.ini", {{"Subject", "Meeting"}, {"LastModificationTime", "2024-02-29 12:00:00"}});
  machine.addOutlookItem("Calendar/2.ini", {{"Class", "40"}, {"FullName", "A contact in the calendar"}});
  EXPECT_EQ(itemcount(1), 2);
  EXPECT_EQ(itemcount(2), 2);

  std::u16string title;
  DATE modified = 0;
  EXPECT_EQ(getItem(1, 1, title, modified), 0);
  EXPECT_EQ(title, u"Ann");
  // The DATE is the stored local time with no shift to UTC: a whole-day number plus the time of
  // day as a fraction, here 55203 seconds over 86400.
  EXPECT_DOUBLE_EQ(modified, 37896.0 + (15 * 3600 + 20 * 60 + 3) / 86400.0);
  EXPECT_EQ(getItem(1, 2, title, modified), 0);
  EXPECT_EQ(title, u"Meeting");
  // Noon is half a day, so the fraction is .5.
  EXPECT_DOUBLE_EQ(modified, 45351.5);
  EXPECT_EQ(getItem(2, 1, title, modified), 0);
  EXPECT_EQ(title, u"Team list");
  // A sentinel title shows that a failing getItem leaves its output as it was.
  title = u"kept";
  EXPECT_EQ(getItem(3, 1, title, modified), static_cast<std::int32_t>(DISP_E_BADINDEX));
  EXPECT_EQ(title, u"kept");

  const std::string out = folder("out");
  // Given without an extension; the component adds ".vcs" for kind 2.
  std::u16string filename = U16(windows(out)) + u"\\meeting";
  EXPECT_EQ(exportItem(1, 2, filename), 0);
  EXPECT_TRUE(sim::ReadHostFile(out + "/meeting.vcs").starts_with("BEGIN:VCALENDAR\r\n"));
  // An item that cannot be written in the kind's format fails with Outlook's error.
  filename = U16(windows(out)) + u"\\list";
  EXPECT_EQ(exportItem(2, 1, filename), static_cast<std::int32_t>(E_INVALIDARG));
  filename = U16(windows(out)) + u"\\contact";
  EXPECT_EQ(exportItem(2, 2, filename), static_cast<std::int32_t>(E_INVALIDARG));
  // The two failed exports leave no file behind and, unlike an unusable Outlook, show no box.
  EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"meeting.vcs"}));
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace ostreltest
