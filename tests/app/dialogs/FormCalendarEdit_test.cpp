// The event edit dialog on ".vcs" files of a simulated drive: the order of
// start and end, what it saves (read back by Debian's python3-vobject), the
// files it will not save and the boxes it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/forms/dialogs/FormCalendarEdit.h"
#include "player/pim/vCalendarManager.h"
#include "platform/FileSystem.h"
#include "tests/app/support/RecordedBoxes.h"
#include "tests/support/DebianPython.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimPlayer.h"

namespace {

// Wraps event blocks in a calendar with CRLF line ends; the version defaults to 1.0.
std::string Calendar(const std::string& events, const std::string& version = "1.0") {
  return "BEGIN:VCALENDAR\r\nVERSION:" + version + "\r\n" + events + "END:VCALENDAR\r\n";
}

// Extra property lines go in more, and each must end in its own CRLF.
std::string Event(const std::string& start, const std::string& end, const std::string& more = {}) {
  return "BEGIN:VEVENT\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\n" + more + "END:VEVENT\r\n";
}

// Formats to the second so expected times compare as plain strings.
QString Text(const QDateTime& time) { return time.toString("yyyy-MM-dd HH:mm:ss"); }

// Each test gets drive D with an empty VCALENDAR folder, and every message box shown is recorded.
class CalendarEdit : public testing::Test {
 protected:
  CalendarEdit() {
    machine_.addDrive('D');
    std::filesystem::create_directories(machine_.hostPath('D', "VCALENDAR"));
  }

  // Writes a file into D:\VCALENDAR and returns its Windows path.
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the CRLF line ends exactly as given.
    std::ofstream(Host(name), std::ios::binary) << bytes;
    return "D:\\VCALENDAR\\" + name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(Host(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  std::string Host(const std::string& name) const { return machine_.hostPath('D', "VCALENDAR\\" + name); }

  // The two ends as the four pickers show them.
  static std::pair<QString, QString> Pickers(const TFormCalendarEdit& dialog) {
    // Each date picker is joined with its time picker and tagged UTC, so the text shows the picker
    // values without zone conversion.
    const auto shown = [](const QDateEdit* date, const QTimeEdit* time) {
      return Text(QDateTime(date->date(), time->time(), Qt::UTC));
    };
    return {shown(dialog.dtpStartDate, dialog.dtpStartTime), shown(dialog.dtpEndDate, dialog.dtpEndTime)};
  }

  sim::Machine machine_;
  apptest::RecordedBoxes boxes_;
};

// A change of one end that would pass the other takes the other along; a
// change that keeps the order moves that end alone.
TEST_F(CalendarEdit, KeepsTheStartBeforeTheEnd) {
  struct Row {
    const char* start;
    const char* end;
    const char* picker;
    const char* value;
    const char* startAfter;
    const char* endAfter;
  };
  // Each row gives the loaded ends, the picker changed, its new value and the expected ends. In
  // the first row the start date moves from day 1 to day 5, past the end on day 2 at 09:00, so the
  // end is set equal to the new start, day 5 at 10:00. The last row shows that an end equal to the
  // start keeps the order.
  const Row rows[] = {
      {"20240301T100000", "20240302T090000", "dtpStartDate", "2024-03-05", "2024-03-05 10:00:00", "2024-03-05 10:00:00"},
      {"20240301T100000", "20240302T090000", "dtpStartDate", "2024-02-28", "2024-02-28 10:00:00", "2024-03-02 09:00:00"},
      {"20240301T100000", "20240301T110000", "dtpStartTime", "12:30:00", "2024-03-01 12:30:00", "2024-03-01 12:30:00"},
      {"20240301T100000", "20240302T090000", "dtpStartTime", "12:30:00", "2024-03-01 12:30:00", "2024-03-02 09:00:00"},
      {"20240305T100000", "20240306T090000", "dtpEndDate", "2024-03-01", "2024-03-01 09:00:00", "2024-03-01 09:00:00"},
      {"20240301T100000", "20240301T110000", "dtpEndDate", "2024-03-04", "2024-03-01 10:00:00", "2024-03-04 11:00:00"},
      {"20240301T100000", "20240301T110000", "dtpEndTime", "09:30:00", "2024-03-01 09:30:00", "2024-03-01 09:30:00"},
      {"20240301T100000", "20240301T110000", "dtpEndTime", "10:00:00", "2024-03-01 10:00:00", "2024-03-01 10:00:00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.picker) + " " + row.value);
    // The file is rewritten for every row, so each row starts from a freshly loaded event.
    const std::string file = Write("event.vcs", Calendar(Event(row.start, row.end, "SUMMARY:Lunch\r\n")));
    TFormCalendarEdit dialog(nullptr);
    dialog.LoadFromFile(file);
    // Loading alone must not mark the dialog changed; only the picker edit below does.
    ASSERT_FALSE(dialog.Changed);
    // findChild returns null for a name of the other picker type, which picks the branch.
    if (auto* date = dialog.findChild<QDateEdit*>(row.picker)) {
      date->setDate(QDate::fromString(row.value, Qt::ISODate));
    } else {
      dialog.findChild<QTimeEdit*>(row.picker)->setTime(QTime::fromString(row.value, Qt::ISODate));
    }
    EXPECT_EQ(Text(dialog.Start()), row.startAfter);
    EXPECT_EQ(Text(dialog.End()), row.endAfter);
    // The pickers must show the adjusted ends as well, not only Start and End.
    EXPECT_EQ(Pickers(dialog), std::make_pair(QString(row.startAfter), QString(row.endAfter)));
    EXPECT_TRUE(dialog.Changed);
  }
  // Reordering the ends is silent in every row.
  EXPECT_TRUE(boxes_.Shown().empty());
}

// The saved file holds the one event, its times in UTC; the calendar's
// version and the event's priority are the file's, a VERSION 2.0 calendar
// staying UTF-8.
TEST_F(CalendarEdit, SavesTheEventAsVobjectReadsIt) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // The local zone is nine hours ahead of UTC. The floating 10:00 start is therefore saved as
  // 01:00 UTC, and the end, changed to 12:00, as 03:00.
  const sim::ScopedTimeZone zone("JST-9");
  const std::string file = Write(
      "event.vcs", Calendar(Event("20240301T100000", "20240301T113000",
                                  "SUMMARY;CHARSET=UTF-8:Caf\xC3\xA9\r\nPRIORITY:2\r\n"),
                            "2.0"));
  TFormCalendarEdit dialog(nullptr);
  dialog.LoadFromFile(file);
  EXPECT_EQ(dialog.edtSummary->text(), QString::fromUtf8("Caf\xC3\xA9"));
  dialog.edtLocation->setText("Room 1; floor: 2");
  dialog.memDescription->setPlainText("first line\nsecond line");
  dialog.dtpEndTime->setTime(QTime(12, 0));
  ASSERT_TRUE(dialog.SaveToFile(file));
  EXPECT_FALSE(dialog.Changed);
  // The script prints the version and then one list per event, so the expected text also proves
  // there is exactly one event.
  const auto output = sim::RunDebianPython(R"(
import sys, vobject
c = vobject.readOne(open(sys.argv[1], newline="").read(), allowQP=True)
print(c.version.value)
for e in c.vevent_list:
    print(repr([e.summary.value, e.location.value, e.description.value, e.priority.value,
                e.dtstart.value.isoformat(), e.dtend.value.isoformat()]))
)",
                                           {Host("event.vcs")});
  ASSERT_TRUE(output.has_value());
  // The newline typed in the description comes back as CRLF, and the priority 2 is the one the
  // file held.
  EXPECT_EQ(*output,
            "2.0\n['Café', 'Room 1; floor: 2', 'first line\\r\\nsecond line', '2', "
            "'2024-03-01T01:00:00+00:00', '2024-03-01T03:00:00+00:00']\n");
}

TEST_F(CalendarEdit, PreparesANewEventThatNeedsASummary) {
  TFormCalendarEdit dialog(nullptr);
  // Until an event is loaded or prepared, the event group is disabled.
  EXPECT_FALSE(dialog.gbxEvent->isEnabled());
  const QDateTime before = QDateTime::currentDateTime();
  // Both ends become the current local wall-clock time tagged as UTC, and editing is enabled
  // without marking the dialog changed.
  dialog.PrepareNew();
  EXPECT_TRUE(dialog.gbxEvent->isEnabled());
  EXPECT_FALSE(dialog.ReadOnly);
  EXPECT_EQ(dialog.Start(), dialog.End());
  EXPECT_LE(std::abs(dialog.Start().secsTo(QDateTime(before.date(), before.time(), Qt::UTC))), 5);
  EXPECT_FALSE(dialog.Changed);

  // OK with an empty summary shows the request box and leaves the dialog unaccepted.
  dialog.btnOK->click();
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Please enter a summary for this calendar"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  dialog.edtSummary->setText("Dentist");
  dialog.btnOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.SaveToFile("D:\\VCALENDAR\\new.vcs"));
  const std::string saved = Read("new.vcs");
  // A new file gets PRODID and version 1.0 ahead of the event, and the summary is
  // quoted-printable.
  const std::string head = "BEGIN:VCALENDAR\r\nPRODID:TAVRO_ZQ_JUKEBOX\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n";
  EXPECT_EQ(saved.substr(0, head.size()), head);
  EXPECT_NE(saved.find("\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:Dentist\r\n"), std::string::npos);
}

// A file of several events shows the one the store names by its device
// record, editable; saving writes that event's block anew and leaves every
// other byte of the file as it is. A record the file does not hold is
// missing, and the dialog stays as it was.
TEST_F(CalendarEdit, EditsTheChosenEventOfAFileOfSeveral) {
  const std::string first = Event("20240301T100000Z", "20240301T110000Z", "LOCATION:Hall\r\nUID:1\r\n");
  const std::string second = Event("20240302T100000Z", "20240302T110000Z", "SUMMARY:Second\r\nUID:2\r\n");
  const std::string third = Event("20240303T100000Z", "20240303T110000Z", "SUMMARY:Third\r\nUID:3\r\n");
  const std::string bytes = Calendar(first + second + third);
  const std::string file = Write("three.vcs", bytes);
  // The store reads the same bytes and writes the record of the event at index 1, the second one,
  // which LoadFromFile then looks up in the file.
  TvCalendarManager calendar;
  std::istringstream stream(bytes);
  calendar.LoadFromStream(stream);
  std::string record;
  calendar.WriteEventRecord(1, record);

  TFormCalendarEdit dialog(nullptr);
  // A record the file does not hold gives EventMissing and leaves the dialog read-only.
  EXPECT_EQ(dialog.LoadFromFile(file, "not a record of it"), TFormCalendarEdit::TLoaded::EventMissing);
  EXPECT_TRUE(dialog.ReadOnly);
  EXPECT_EQ(dialog.LoadFromFile(file, record), TFormCalendarEdit::TLoaded::Event);
  EXPECT_FALSE(dialog.ReadOnly);
  EXPECT_EQ(dialog.edtSummary->text(), "Second");
  dialog.edtSummary->setText("Moved");
  dialog.dtpStartTime->setTime(QTime(8, 0));
  ASSERT_TRUE(dialog.SaveToFile(file));
  const std::string saved = Read("three.vcs");
  // Every byte before and after the second event must survive the save unchanged.
  const std::string before = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + first;
  const std::string after = third + "END:VCALENDAR\r\n";
  ASSERT_EQ(saved.substr(0, before.size()), before);
  ASSERT_EQ(saved.substr(saved.size() - after.size()), after);
  TvCalendarManager again;
  std::istringstream reread(saved);
  again.LoadFromStream(reread);
  // Re-reading finds all three events, with the edit only in the second.
  ASSERT_EQ(again.ItemCount(), 3u);
  EXPECT_EQ(again.GetEvent(1)->Summary, "Moved");
  EXPECT_EQ(again.GetEvent(2)->Summary, "Third");
  // A second save writes the same block again in the same place.
  dialog.edtSummary->setText("Moved again");
  // The second save replaces the block written by the first: the head is unchanged and the earlier
  // summary is gone.
  ASSERT_TRUE(dialog.SaveToFile(file));
  const std::string twice = Read("three.vcs");
  EXPECT_EQ(twice.substr(0, before.size()), before);
  EXPECT_NE(twice.find("QUOTED-PRINTABLE:Moved again\r\n"), std::string::npos);
  EXPECT_EQ(twice.find("QUOTED-PRINTABLE:Moved\r\n"), std::string::npos);
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(CalendarEdit, ShowsWhyAFileCannotBeLoaded) {
  struct Row {
    const char* file;
    const char* box;
  };
  // A vCard under a .vcs name gives the unknown-format box, and a missing file gives the
  // opening-failure box.
  Write("card.vcs", "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n");
  const Row rows[] = {{"D:\\VCALENDAR\\card.vcs", "Unknow format!!"}, {"D:\\VCALENDAR\\missing.vcs", "Opening fail!!!"}};
  for (const Row& row : rows) {
    // A fresh recorder per row, so each row sees only its own box.
    apptest::RecordedBoxes boxes;
    TFormCalendarEdit dialog(nullptr);
    dialog.LoadFromFile(row.file);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{row.box});
    // Either failure leaves the dialog read-only with its event group disabled.
    EXPECT_TRUE(dialog.ReadOnly);
    EXPECT_FALSE(dialog.gbxEvent->isEnabled()) << row.file;
  }
}

// A time outside the pickers' years is shown at their nearest day and
// saved as read, until the user changes that end.
TEST_F(CalendarEdit, KeepsALoadedTimeOutsideThePickersUntilItsEndIsChanged) {
  // With UTC as the local zone, the saved times equal the ones in the file.
  const sim::ScopedTimeZone zone("UTC0");
  const std::string file = Write("far.vcs", Calendar(Event("19900101T100000", "21000101T120000", "SUMMARY:Far\r\n")));
  TFormCalendarEdit dialog(nullptr);
  dialog.LoadFromFile(file);
  // Both ends lie outside the pickers' range, so they show the range's first and last moments.
  EXPECT_EQ(Pickers(dialog), std::make_pair(QString("1999-01-01 00:00:00"), QString("2099-12-31 23:59:59")));
  dialog.edtSummary->setText("Farther");
  // Changing only the summary saves both far times exactly as read.
  ASSERT_TRUE(dialog.SaveToFile(file));
  std::string saved = Read("far.vcs");
  EXPECT_NE(saved.find("\r\nDTSTART:19900101T100000Z\r\nDTEND:21000101T120000Z\r\n"), std::string::npos) << saved;

  // Changing the start time makes the start come from the pickers, the earliest day at 08:00,
  // while the untouched end is still saved as read.
  dialog.dtpStartTime->setTime(QTime(8, 0));
  ASSERT_TRUE(dialog.SaveToFile(file));
  saved = Read("far.vcs");
  EXPECT_NE(saved.find("\r\nDTSTART:19990101T080000Z\r\nDTEND:21000101T120000Z\r\n"), std::string::npos) << saved;
}

TEST_F(CalendarEdit, KeepsTheFileAndTheChangeWhenSavingFails) {
  const std::string bytes = Calendar(Event("20240301T100000", "20240301T110000", "SUMMARY:Lunch\r\n"));
  const std::string file = Write("lunch.vcs", bytes);
  // A read-only file makes SaveToFile fail.
  ASSERT_TRUE(platform::setFileAttributes(file, platform::kAttrReadOnly));
  TFormCalendarEdit dialog(nullptr);
  dialog.LoadFromFile(file);
  dialog.edtSummary->setText("Dinner");
  EXPECT_FALSE(dialog.SaveToFile(file));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"Saving fail!!!"});
  // After the failure the dialog still counts as changed and the file's bytes are untouched, so
  // neither the edit nor the old file is lost.
  EXPECT_TRUE(dialog.Changed);
  EXPECT_EQ(Read("lunch.vcs"), bytes);
}

}  // namespace
