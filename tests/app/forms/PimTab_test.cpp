// The PIM tab on a simulated player with small limits: the store commands
// (full stores, file import, delete, export) and the synchronisation by the
// real rebuild worker; the stores are checked as the player keeps them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/forms/dialogs/FormCalendarEdit.h"
#include "app/forms/dialogs/FormCardEdit.h"
#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/PimContent.h"
#include "tests/app/support/RowRoom.h"
#include "tests/support/DebianPython.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::FilesIn;
using apptest::MainWindowRun;
using apptest::Rows;
using apptest::SavedContacts;
using apptest::SavedEvents;

// Windows-style folders on the player, used to build the paths passed to the platform file calls.
constexpr const char* kCardFolder = "F:\\MYMUSIC\\PIM\\VCARD\\";
constexpr const char* kEventFolder = "F:\\MYMUSIC\\PIM\\VCALENDAR\\";

// A minimal vCard with only a formatted name, in CRLF line ends.
std::string Card(const std::string& name) { return "BEGIN:VCARD\r\nFN:" + name + "\r\nEND:VCARD\r\n"; }

// An event of the day from 10:00 to 11:00 UTC.
std::string Calendar(const std::string& summary, const QDate& day) {
  // For 15 March 2024 this gives 20240315, so DTSTART reads 20240315T100000Z and DTEND reads
  // 20240315T110000Z.
  const std::string date = day.toString("yyyyMMdd").toStdString();
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:" + summary + "\r\nDTSTART:" + date +
         "T100000Z\r\nDTEND:" + date + "T110000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class Pim : public testing::Test {
 protected:
  // The player's limit of contacts and of events.
  explicit Pim(int limit = 3) {
    sim::ProfileOptions profile;
    profile.flags = 0x04;
    profile.contactLimit = limit;
    profile.eventLimit = limit;
    app_.machine().addPlayer('F', profile);
    // D is a second drive, which holds the "pc" folder that imports read from and exports write
    // to.
    app_.machine().addDrive('D', "DISK", false);
    fs::create_directories(PcHost(""));
    fs::create_directories(CardHost(""));
    fs::create_directories(EventHost(""));
    // Seeded before Start, so the stores are loaded with these from the first show.
    sim::WriteHostFile(CardHost("ZOE.VCF"), Card("Zoe Zeta"));
    sim::WriteHostFile(CardHost("AL.VCF"), Card("Al Adams"));
    sim::WriteHostFile(EventHost("TODAY.VCS"), Calendar("Today", QDate::currentDate()));
  }

  // tab_ is set only here, so ShowTab, SelectContact and tab_->... calls need Start first.
  void Start() {
    sim::MakePlayerInUse('F');
    ASSERT_EQ(run_.Start(), TStartupState::Running);
    tab_ = run_.form->PIMTabSheet;
  }
  // The host side of the "D:\\pc\\..." paths handed to the file chooser.
  std::string PcHost(const std::string& name) { return app_.machine().hostRoot('D') + "/pc/" + name; }
  // An empty name gives the folder itself, as FilesIn(CardHost("")) uses.
  std::string CardHost(const std::string& name) { return app_.machine().hostPath('F', "MYMUSIC\\PIM\\VCARD\\" + name); }
  std::string EventHost(const std::string& name) {
    return app_.machine().hostPath('F', "MYMUSIC\\PIM\\VCALENDAR\\" + name);
  }
  // Boxes shown since the count given.
  std::vector<std::string> BoxesSince(std::size_t count) const {
    const std::vector<std::string> texts = run_.boxes.Texts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(count), texts.end()};
  }
  // Sets both the single name and the list to one path, and accepts. The handler stays installed
  // for every later chooser until replaced.
  void ChooseFile(const std::string& winPath) {
    run_.prompts.onChooser = [winPath](TFileChooser& chooser) {
      chooser.FileName = winPath;
      chooser.Files = {winPath};
      return true;
    };
  }
  // The import source dialog answered with a file.
  void ImportFromFile(const std::string& winPath) {
    // Any dialog is accepted, but only after its object name is checked, so a different dialog
    // shows up as a failure.
    run_.prompts.onDialog = [](QDialog& dialog) {
      EXPECT_EQ(dialog.objectName().toStdString(), "ImprotSourceForm");
      return static_cast<int>(QDialog::Accepted);
    };
    ChooseFile(winPath);
  }
  // The window on the screen, the PIM tab chosen by a click on it.
  void ShowTab() {
    run_.form->show();
    // Waits for the window to be exposed, since a click on an unmapped tab bar would not arrive.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run_.form.get()));
    QTabBar* const bar = run_.form->FormPageControl->tabBar();
    // Clicks the centre of the PIM tab's own rectangle, so the tab is shown through a real mouse
    // event.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(run_.form->FormPageControl->indexOf(tab_)).center());
    ASSERT_EQ(run_.form->FormPageControl->currentWidget(), tab_);
  }
  static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static void ClickRow(QListWidget& list, int row) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    // An ASSERT here returns only from ClickRow, so callers go on even after a missed click.
    ASSERT_EQ(list.currentRow(), row);
  }
  void SelectContact(const char* name) {
    // findItems searches column 0 for an exact match, and exactly one hit is required.
    const QList<QTreeWidgetItem*> found = tab_->lvCards->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    tab_->lvCards->setCurrentItem(found.front());
  }

  // app_ is declared before run_, so the simulated machine is built before the window run and
  // destroyed after it.
  AppMachine app_;
  MainWindowRun run_;
  TPimTab* tab_ = nullptr;
};

// Contacts written as Debian's python3-vobject writes a phone's vCard 3.0
// (folded, escaped, UTF-8), one after the other in one file on D:, named
// "Juergen NachnameNNNN, Vertrieb Sued" in the code page.
std::vector<std::string> WriteCardsByVobject(const std::string& hostFile, int count) {
  // The script gets the host file and the count as arguments, and writes all cards into that one
  // file.
  const auto made = sim::RunDebianPython(R"(
import sys, vobject
out = open(sys.argv[1], "w", encoding="utf-8", newline="")
for i in range(int(sys.argv[2])):
    c = vobject.vCard()
    c.add("n").value = vobject.vcard.Name(family="Nachname%04d" % i, given="J\u00fcrgen")
    c.add("fn").value = "J\u00fcrgen Nachname%04d, Vertrieb S\u00fcd" % i
    c.add("org").value = ["M\u00fcller & S\u00f6hne, GmbH", "Vertrieb; Region S\u00fcd-Ost, Baden-W\u00fcrttemberg"]
    a = c.add("adr")
    a.value = vobject.vcard.Address(street="Hauptstra\u00dfe %d, Hinterhaus" % i, city="Veringenstadt",
                                    region="Baden-W\u00fcrttemberg", code="72519", country="Deutschland")
    c.add("tel").value = "+49 171 %07d" % i
    out.write(c.serialize())
)",
                                         {hostFile, std::to_string(count)});
  // EXPECT rather than ASSERT: on failure the file is still read, and the caller's size check
  // reports the fault.
  EXPECT_TRUE(made.has_value());
  std::vector<std::string> cards;
  const std::string all = sim::ReadHostFile(hostFile);
  // Each search starts at at + 1, so the block just found is not found again. The last search
  // gives npos, substr then takes the rest of the file, and at = npos ends the loop. With blocks
  // at 0 and 180, the pieces are [0,180) and [180,end).
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t next = all.find("BEGIN:VCARD", at + 1);
    cards.push_back(all.substr(at, next - at));
    at = next;
  }
  return cards;
}

// The texts in UTF-8, as the lists show them.
std::vector<std::string> Shown(std::vector<std::string> texts) {
  // The stores keep names in the code page, while the lists show UTF-8, so expectations for the
  // lists are converted first.
  for (std::string& text : texts) text = platform::codepage::toUtf8(text);
  return texts;
}

std::string CardName(int i) {
  char name[64];
  // The literal is split after \xFC so the hex escape cannot swallow the following 'd', which is
  // also a hex digit. For i = 7, the number part reads Nachname0007.
  std::snprintf(name, sizeof name, "J\xFCrgen Nachname%04d, Vertrieb S\xFC" "d", i);
  return name;
}

// With room for thousands of contacts and events.
class PimOfThousands : public Pim {
 protected:
  // 6000 leaves room for 5000 imported contacts plus the two seeded ones.
  PimOfThousands() : Pim(6000) {}
};

// A phone's "all contacts" file of 5000 vCards: each becomes a source file of
// its own, byte for byte its block, named in the file's order, and a contact.
TEST_F(PimOfThousands, APhonesFileOfFiveThousandContactsGivesASourceFileEach) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  const std::vector<std::string> cards = WriteCardsByVobject(PcHost("all.vcf"), 5000);
  ASSERT_EQ(cards.size(), 5000u);
  Start();
  ShowTab();
  ImportFromFile("D:\\pc\\all.vcf");
  Click(tab_->btnImportCard);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  const std::vector<std::string> saved = SavedContacts();
  // 5002 is the 5000 imported contacts plus the two seeded ones.
  ASSERT_EQ(saved.size(), 5002u);
  EXPECT_EQ(Rows(*tab_->lvCards), Shown(saved));
  // Expected order: the seeded "Al Adams" first, then the imported names by number, with the other
  // seeded contact last at index 5001.
  EXPECT_EQ(saved[0], "Al Adams");
  EXPECT_EQ(saved[1], CardName(0));
  EXPECT_EQ(saved[5000], CardName(4999));
  std::map<std::string, int> unseen;
  // Maps the exact text of each block to its position in the phone's file.
  for (int i = 0; i < 5000; ++i) unseen.emplace(cards[i], i);
  for (const std::string& name : FilesIn(CardHost(""))) {
    if (name == "AL.VCF" || name == "ZOE.VCF") continue;
    // Each new file must equal one block byte for byte.
    const auto card = unseen.find(sim::ReadHostFile(CardHost(name)));
    ASSERT_NE(card, unseen.end()) << name;
    // For block 42, the name must end in "42.vcf". Erasing matched blocks keeps a name ending in,
    // for example, "142.vcf" from being counted twice.
    EXPECT_TRUE(name.ends_with(std::to_string(card->second) + ".vcf")) << name;
    unseen.erase(card);
  }
  // Empty only if every block got a file of its own.
  EXPECT_TRUE(unseen.empty());
}

// A calendar of three events, as Debian's python3-vobject writes one with
// its VTIMEZONE: each event becomes a source file of its own, the calendar
// with the other two events left out and every other byte as it stands,
// which vobject reads as that one event at its moment.
TEST_F(PimOfThousands, ACalendarOfThreeEventsGivesASourceFileEach) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  // The events start at 23:30 Berlin time on three days, so each crosses midnight in local time.
  const auto made = sim::RunDebianPython(R"(
import sys, datetime, vobject
from dateutil import tz
berlin = tz.gettz("Europe/Berlin")
cal = vobject.iCalendar()
for i, summary in enumerate(["Abfahrt, Gleis 3", "Ankunft; Bahnsteig 1", "Essen"]):
    e = cal.add("vevent")
    e.add("uid").value = "%d@example.com" % i
    e.add("dtstamp").value = datetime.datetime(2024, 1, 1, tzinfo=tz.UTC)
    e.add("summary").value = summary
    e.add("dtstart").value = datetime.datetime(2024, 3, 15 + i, 23, 30, tzinfo=berlin)
    e.add("dtend").value = datetime.datetime(2024, 3, 16 + i, 0, 30, tzinfo=berlin)
open(sys.argv[1], "w", newline="").write(cal.serialize())
)",
                                         {PcHost("trip.vcs")});
  ASSERT_TRUE(made.has_value());
  const std::string all = sim::ReadHostFile(PcHost("trip.vcs"));
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  // Each block runs from its BEGIN:VEVENT line to the end of the CRLF-terminated END:VEVENT line
  // after it.
  for (std::size_t at = all.find("BEGIN:VEVENT"); at != std::string::npos; at = all.find("BEGIN:VEVENT", at + 1)) {
    const std::string end = "END:VEVENT\r\n";
    blocks.emplace_back(at, all.find(end, at) + end.size());
  }
  ASSERT_EQ(blocks.size(), 3u);
  Start();
  ShowTab();
  ImportFromFile("D:\\pc\\trip.vcs");
  Click(tab_->btnImportCalendar);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  // The three imported events are listed beside the seeded "Today".
  EXPECT_EQ(SavedEvents(), (std::vector<std::string>{"Abfahrt, Gleis 3", "Ankunft; Bahnsteig 1", "Essen", "Today"}));
  std::vector<std::string> expected;
  for (std::size_t kept = 0; kept < 3; ++kept) {
    std::string text = all;
    // Removes the other blocks from the highest index down, so the offsets of the earlier blocks
    // stay valid. For kept = 1, block 2 goes first, then block 0.
    for (std::size_t b = 3; b-- > 0;) {
      if (b != kept) text.erase(blocks[b].first, blocks[b].second - blocks[b].first);
    }
    expected.push_back(text);
  }
  std::vector<std::string> files;
  for (const std::string& name : FilesIn(EventHost(""))) {
    if (name != "TODAY.VCS") files.push_back(EventHost(name));
  }
  ASSERT_EQ(files.size(), 3u);
  std::vector<std::string> written;
  for (const std::string& file : files) written.push_back(sim::ReadHostFile(file));
  // Both sides are sorted, because which event got which file name is not checked.
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  // vobject reads each new file back, printing every event's summary with its start in UTC.
  const auto read = sim::RunDebianPython(R"(
import sys, datetime, vobject
for path in sorted(sys.argv[1:]):
    c = vobject.readOne(open(path, newline="").read())
    for e in c.vevent_list:
        print(e.summary.value + "|" + e.dtstart.value.astimezone(datetime.timezone.utc).isoformat())
)",
                                         files);
  ASSERT_TRUE(read.has_value());
  std::vector<std::string> lines;
  // Splits the output on '\n'; any text after the last newline is not taken.
  for (std::size_t at = 0, end; (end = read->find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(read->substr(at, end - at));
  }
  std::sort(lines.begin(), lines.end());
  // Mid-March Berlin is UTC+1, so 23:30 local on the 15th is 22:30 UTC that same day, and the same
  // holds for the 16th and 17th.
  EXPECT_EQ(lines, (std::vector<std::string>{"Abfahrt, Gleis 3|2024-03-15T22:30:00+00:00",
                                             "Ankunft; Bahnsteig 1|2024-03-16T22:30:00+00:00",
                                             "Essen|2024-03-17T22:30:00+00:00"}));
}

// The store fills up midway: the user is told, and what came before stays.
TEST_F(Pim, AContactFileLargerThanTheRoomLeftFillsTheStoreAndSaysSo) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  const std::vector<std::string> cards = WriteCardsByVobject(PcHost("five.vcf"), 5);
  Start();
  ShowTab();
  ImportFromFile("D:\\pc\\five.vcf");
  Click(tab_->btnImportCard);
  // With the limit of 3 and two seeded contacts, the first card fits and the second triggers the
  // one box.
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{"over 3 records!"});
  const std::vector<std::string> contacts{"Al Adams", CardName(0), "Zoe Zeta"};
  EXPECT_EQ(Rows(*tab_->lvCards), Shown(contacts));
  EXPECT_EQ(SavedContacts(), contacts);
  const std::vector<std::string> files = FilesIn(CardHost(""));
  ASSERT_EQ(files.size(), 3u);
  // The imported file is expected first in FilesIn's order, and holds the phone's first block
  // unchanged.
  EXPECT_EQ(sim::ReadHostFile(CardHost(files[0])), cards[0]);
}

TEST_F(Pim, AFullStoreRefusesNewAndImportBeforeAnyDialog) {
  // These make three contacts and three events, so both stores are at the limit of 3.
  sim::WriteHostFile(CardHost("BO.VCF"), Card("Bo Berg"));
  sim::WriteHostFile(EventHost("MORE.VCS"), Calendar("More", QDate::currentDate()));
  sim::WriteHostFile(EventHost("LAST.VCS"), Calendar("Last", QDate::currentDate()));
  Start();
  tab_->btnNewCardClick();
  tab_->btnImportCardClick();
  tab_->btnNewCalendarClick();
  tab_->btnImportCalendarClick();
  // One box per command, and no dialog or chooser was asked before it.
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>(4, "over 3 records!"));
  EXPECT_TRUE(run_.prompts.asked.empty());
}

TEST_F(Pim, ImportsAContactFileUnderANewName) {
  sim::WriteHostFile(PcHost("note.TXT"), Card("Text"));
  sim::WriteHostFile(PcHost("ann.vcf"), Card("Ann Lee"));
  sim::WriteHostFile(PcHost("empty.vcf"), "no card here\r\n");
  Start();
  struct Row {
    const char* file;
    std::vector<std::string> boxes;
    std::vector<std::string> contacts;
  };
  // A wrong extension, a file without a card and a missing file each leave both stores as they
  // were; only ann.vcf is added.
  const Row rows[] = {
      {"D:\\pc\\note.TXT", {"extension name error"}, {"Al Adams", "Zoe Zeta"}},
      {"D:\\pc\\empty.vcf", {"Import error"}, {"Al Adams", "Zoe Zeta"}},
      {"D:\\pc\\missing.vcf", {"Import error"}, {"Al Adams", "Zoe Zeta"}},
      {"D:\\pc\\ann.vcf", {}, {"Al Adams", "Ann Lee", "Zoe Zeta"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    // Boxes are counted before each row, so BoxesSince shows only that row's boxes.
    const std::size_t shown = run_.boxes.Shown().size();
    // The dialog and chooser handlers are installed again for each row, with that row's path.
    ImportFromFile(row.file);
    tab_->btnImportCardClick();
    EXPECT_EQ(BoxesSince(shown), row.boxes);
    EXPECT_EQ(Rows(*tab_->lvCards), row.contacts);
    EXPECT_EQ(SavedContacts(), row.contacts);
  }
  EXPECT_EQ(run_.prompts.asked.back(), "IMportOpenDialog");
  // Only the copy of ann.vcf was kept, under a time-stamped name.
  const std::vector<std::string> files = FilesIn(CardHost(""));
  ASSERT_EQ(files.size(), 3u);
  // Of the three files, the copy is whichever of the first two is not AL.VCF.
  const std::string copy = files[0] == "AL.VCF" ? files[1] : files[0];
  EXPECT_EQ(sim::ReadHostFile(CardHost(copy)), Card("Ann Lee"));
  // The time-stamped name starts with the current year, and keeps the source's lower-case
  // extension.
  EXPECT_EQ(copy.substr(0, 4), std::to_string(QDate::currentDate().year()));
  EXPECT_EQ(copy.substr(copy.size() - 4), ".vcf");
}

TEST_F(Pim, TwoImportsWithinOneSecondGetTwoFiles) {
  sim::WriteHostFile(PcHost("a.VCS"), Calendar("Alpha", QDate::currentDate()));
  Start();
  // Removed after Start, so the store still lists "Today" although its file is gone.
  fs::remove(EventHost("TODAY.VCS"));
  ImportFromFile("D:\\pc\\a.VCS");
  tab_->btnImportCalendarClick();
  // The second import comes straight after the first, and must still get a file name of its own.
  tab_->btnImportCalendarClick();
  EXPECT_EQ(FilesIn(EventHost("")).size(), 2u);
  EXPECT_EQ(Rows(*tab_->lbxSummary), (std::vector<std::string>{"Alpha", "Alpha", "Today"}));
  EXPECT_EQ(SavedEvents(), (std::vector<std::string>{"Alpha", "Alpha", "Today"}));
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

TEST_F(Pim, DeletesAnEntryWithItsSourceFile) {
  sim::WriteHostFile(CardHost("BO.VCF"), Card("Bo Berg"));
  Start();
  struct Row {
    const char* name;
    const char* file;
    // The state of the source file before the delete: left in place, removed beforehand, or made
    // read-only.
    enum { Present, Missing, ReadOnly } source;
    std::vector<std::string> boxes;
    std::vector<std::string> contacts;
  };
  // A read-only source makes the delete fail and keeps the contact. A missing source still lets
  // the entry be removed, without a box.
  const Row rows[] = {
      {"Zoe Zeta", "ZOE.VCF", Row::ReadOnly, {"Deleting fail!!"}, {"Al Adams", "Bo Berg", "Zoe Zeta"}},
      {"Zoe Zeta", "ZOE.VCF", Row::Present, {}, {"Al Adams", "Bo Berg"}},
      {"Al Adams", "AL.VCF", Row::Missing, {}, {"Bo Berg"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string winPath = std::string(kCardFolder) + row.file;
    if (row.source == Row::Missing) fs::remove(CardHost(row.file));
    // The attribute call takes the Windows path on the player, not the host path.
    if (row.source == Row::ReadOnly) platform::setFileAttributes(winPath, platform::kAttrReadOnly);
    const std::size_t shown = run_.boxes.Shown().size();
    SelectContact(row.name);
    tab_->btnDeleteCardClick();
    EXPECT_EQ(BoxesSince(shown), row.boxes);
    EXPECT_EQ(Rows(*tab_->lvCards), row.contacts);
    EXPECT_EQ(SavedContacts(), row.contacts);
    // The source is left in place only when the delete failed on a read-only file.
    EXPECT_EQ(platform::fileExists(winPath), row.source == Row::ReadOnly);
    // Resets the attributes so that the next row starts with a writable file.
    platform::setFileAttributes(winPath, platform::kAttrArchive);
  }
  // An event, and the day shown again.
  tab_->lbxSummary->setCurrentRow(0);
  tab_->btnDelCalendarClick();
  EXPECT_EQ(Rows(*tab_->lbxSummary), std::vector<std::string>{});
  EXPECT_EQ(SavedEvents(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(EventHost("TODAY.VCS")));
}

TEST_F(Pim, ExportsTheSourceFileUnderANameWithoutForbiddenCharacters) {
  // The summary and the name hold characters that cannot appear in file names.
  sim::WriteHostFile(EventHost("ODD.VCS"), Calendar("a/b:c?", QDate::currentDate()));
  sim::WriteHostFile(CardHost("SLASH.VCF"), Card("x/y"));
  Start();
  std::vector<std::string> proposed;
  std::string target = "D:\\pc\\out.vcs";
  // Captures by reference, so the target changed further down applies to the second export. Each
  // proposal is logged as name, filter and default extension, joined by spaces.
  run_.prompts.onChooser = [&](TFileChooser& chooser) {
    proposed.push_back(chooser.FileName + " " + chooser.Filter + " " + chooser.DefaultExt);
    chooser.FileName = target;
    return true;
  };
  tab_->lbxSummary->setCurrentRow(0);
  ASSERT_EQ(tab_->lbxSummary->currentItem()->text().toStdString(), "a/b:c?");
  tab_->btnExportCalendarClick();
  EXPECT_EQ(sim::ReadHostFile(PcHost("out.vcs")), Calendar("a/b:c?", QDate::currentDate()));
  target = "D:\\pc\\out.vcf";
  SelectContact("x/y");
  tab_->btnExprotVcardClick();
  EXPECT_EQ(sim::ReadHostFile(PcHost("out.vcf")), Card("x/y"));
  // The forbidden characters are dropped from the proposed name. "x/y" becomes "xy.vcf", while the
  // calendar proposal is "abc" with no extension.
  EXPECT_EQ(proposed, (std::vector<std::string>{"abc vCalendar files (*.vcs)|*.VCS vcs",
                                                "xy.vcf vCard files (*.vcf)|*.VCF vcf"}));
  EXPECT_TRUE(run_.boxes.Shown().empty());

  // A target that cannot be written, a source that is gone.
  platform::setFileAttributes("D:\\pc\\out.vcf", platform::kAttrReadOnly);
  SelectContact("x/y");
  tab_->btnExprotVcardClick();
  fs::remove(CardHost("SLASH.VCF"));
  SelectContact("x/y");
  tab_->btnExprotVcardClick();
  EXPECT_EQ(run_.boxes.Texts(), (std::vector<std::string>{"Copy error!!", "file not found,plase Synchronize PIM"}));
}

TEST_F(Pim, SynchronizeRebuildsBothStoresFromTheSourceFiles) {
  Start();
  // Written after Start, so only the rebuild can pick up the new contact. Removing TODAY.VCS
  // leaves the rebuilt event store empty.
  sim::WriteHostFile(CardHost("BO.VCF"), Card("Bo Berg"));
  fs::remove(EventHost("TODAY.VCS"));
  tab_->btnSyncClick();
  // While the worker runs, the button reads Cancel, both groups are off and the animation is
  // active.
  EXPECT_EQ(tab_->btnSync->text().toStdString(), "Cancel");
  EXPECT_FALSE(tab_->GroupBox1->isEnabled());
  EXPECT_FALSE(tab_->GroupBox2->isEnabled());
  EXPECT_TRUE(tab_->aniPIM->Active());
  // Waits until the session no longer holds a rebuild worker.
  ASSERT_TRUE(apptest::ProcessEventsUntil([this] { return !run_.session.Workers().PimRebuild; }));
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{"Synchronize Done"});
  EXPECT_EQ(Rows(*tab_->lvCards), (std::vector<std::string>{"Al Adams", "Bo Berg", "Zoe Zeta"}));
  EXPECT_EQ(Rows(*tab_->lbxSummary), std::vector<std::string>{});
  EXPECT_EQ(SavedContacts(), (std::vector<std::string>{"Al Adams", "Bo Berg", "Zoe Zeta"}));
  EXPECT_EQ(tab_->btnSync->text().toStdString(), "Synchronize");
  EXPECT_TRUE(tab_->GroupBox1->isEnabled());
  EXPECT_FALSE(tab_->aniPIM->isVisible());

  // A second end message finds no worker.
  tab_->WMPimThreadDone(platform::Message{});
  EXPECT_EQ(run_.boxes.Shown().size(), 1u);
}

// A store whose limit leaves source files or events out is full, and the
// user is told so with its limit in place of "Synchronize Done".
TEST_F(Pim, SynchronizeSaysWhichStoreIsFull) {
  const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
  // Three more contacts make five, and the file of three events beside "Today" makes four events,
  // both above the limit of 3.
  for (const char* name : {"BO", "CY", "DI"}) sim::WriteHostFile(CardHost(std::string(name) + ".VCF"), Card(name));
  std::string three = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  for (const char* summary : {"One", "Two", "Three"}) {
    three += std::string("BEGIN:VEVENT\r\nSUMMARY:") + summary + "\r\nDTSTART:" + today + "T100000Z\r\nEND:VEVENT\r\n";
  }
  sim::WriteHostFile(EventHost("THREE.VCS"), three + "END:VCALENDAR\r\n");
  Start();
  ShowTab();
  struct Row {
    const char* what;
    std::vector<const char*> removed;
    std::vector<std::string> boxes;
    std::size_t contacts;
  };
  // Removing CY and DI leaves three contacts, which fit while the events still overflow. Removing
  // BO and TODAY.VCS then leaves two contacts and three events, so both fit.
  const Row rows[] = {
      {"both full", {}, {"over 3 records!", "over 3 records!"}, 3},
      {"the contacts fit", {"CY.VCF", "DI.VCF"}, {"over 3 records!"}, 3},
      {"everything fits", {"BO.VCF", "TODAY.VCS"}, {"Synchronize Done"}, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The extension decides whether the name belongs to the card folder or the event folder.
    for (const char* name : row.removed) fs::remove(std::string(name).ends_with(".VCF") ? CardHost(name) : EventHost(name));
    const std::size_t shown = run_.boxes.Shown().size();
    Click(tab_->btnSync);
    ASSERT_TRUE(apptest::ProcessEventsUntil([this] { return !run_.session.Workers().PimRebuild; }));
    EXPECT_EQ(BoxesSince(shown), row.boxes);
    // The event store holds three in every row: capped at the limit at first, and exactly three at
    // the end.
    EXPECT_EQ(SavedEvents().size(), 3u);
    EXPECT_EQ(SavedContacts().size(), row.contacts);
  }
}

TEST_F(Pim, ASourceHeldOpenFailsTheSynchronisation) {
  Start();
  // Opened with no sharing, so the worker cannot read this source while the holder stays in scope.
  const platform::File holder = platform::File::open(std::string(kCardFolder) + "ZOE.VCF", platform::kAccessReadWrite,
                                                     platform::kShareNone, platform::Disposition::OpenExisting);
  ASSERT_TRUE(holder.isOpen());
  tab_->btnSyncClick();
  ASSERT_TRUE(apptest::ProcessEventsUntil([this] { return !run_.session.Workers().PimRebuild; }));
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{"Fail synchronizing PIM!!"});
  // Only the contact whose source could be read is listed afterwards.
  EXPECT_EQ(Rows(*tab_->lvCards), std::vector<std::string>{"Al Adams"});
}

TEST_F(Pim, CancellingTheSynchronisationStopsIt) {
  Start();
  // The worker reads a pipe while the test writes it: the stop comes while it
  // imports the events, before the contacts.
  const std::string pipe = EventHost("SLOW.VCS");
  // A FIFO in the events folder: the worker blocks reading it until the test writes.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  tab_->btnSyncClick();
  int writer = -1;
  // A non-blocking write-only open of a FIFO fails until some process has it open for reading, so
  // this polls every 1 ms for up to 30000 tries, about 30 seconds, until the worker opens the
  // pipe.
  for (int tries = 0; tries < 30000 && writer < 0; ++tries) {
    writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(writer, 0) << "the worker never opened the pipe";
  // The language box stays off and the caption stays while it runs.
  EXPECT_FALSE(run_.form->cbxSelectLanguage->isEnabled());
  // Reapplying captions during the run must not reset the button to its idle caption.
  run_.form->ReapplyTableCaptions();
  EXPECT_EQ(tab_->btnSync->text().toStdString(), "Cancel");
  // Closing the window is refused while the worker runs.
  EXPECT_FALSE(run_.Close());
  // The second click on the same button cancels the run.
  tab_->btnSyncClick();
  const std::string text = Calendar("Slow", QDate::currentDate());
  // Writing and closing lets the worker's blocked read finish, so it reaches the point where it
  // sees the stop.
  EXPECT_EQ(write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(writer);
  ASSERT_TRUE(apptest::ProcessEventsUntil([this] { return !run_.session.Workers().PimRebuild; }));
  EXPECT_EQ(run_.boxes.Texts(), std::vector<std::string>{"Stop Synchronize"});
  EXPECT_EQ(tab_->btnSync->text().toStdString(), "Synchronize");
  EXPECT_TRUE(tab_->GroupBox2->isEnabled());
  fs::remove(pipe);
}

TEST_F(Pim, NewContactsAndEventsAreSavedAsSourceFilesAndImported) {
  Start();
  run_.prompts.onDialog = [](QDialog& dialog) {
    // The same handler serves both commands, filling in whichever edit form it gets.
    if (auto* const card = dynamic_cast<TFormCardEdit*>(&dialog)) card->edtFormatedN->setText("Bea Cole");
    if (auto* const event = dynamic_cast<TFormCalendarEdit*>(&dialog)) event->edtSummary->setText("Meeting");
    return static_cast<int>(QDialog::Accepted);
  };
  tab_->btnNewCardClick();
  tab_->btnNewCalendarClick();
  EXPECT_EQ(run_.prompts.asked, (std::vector<std::string>{"FormCardEdit", "FormCalendarEdit"}));
  EXPECT_EQ(Rows(*tab_->lvCards), (std::vector<std::string>{"Al Adams", "Bea Cole", "Zoe Zeta"}));
  EXPECT_EQ(SavedContacts(), (std::vector<std::string>{"Al Adams", "Bea Cole", "Zoe Zeta"}));
  EXPECT_EQ(Rows(*tab_->lbxSummary), (std::vector<std::string>{"Meeting", "Today"}));
  EXPECT_EQ(SavedEvents(), (std::vector<std::string>{"Meeting", "Today"}));
  // Each new entry is saved as a file of its own: three card files and two event files.
  EXPECT_EQ(FilesIn(CardHost("")).size(), 3u);
  EXPECT_EQ(FilesIn(EventHost("")).size(), 2u);
  EXPECT_TRUE(run_.boxes.Shown().empty());

  // Cancelled: nothing is written.
  run_.prompts.onDialog = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
  tab_->btnNewCardClick();
  EXPECT_EQ(FilesIn(CardHost("")).size(), 3u);
}

TEST_F(Pim, AnEditedContactIsSavedAndImportedAgain) {
  Start();
  struct Row {
    bool readOnly;
    const char* name;
    std::vector<std::string> boxes;
    std::vector<std::string> contacts;
  };
  // The read-only row comes first, so the failed save leaves the original contact for the writable
  // row to edit.
  const Row rows[] = {
      {true, "Zed Zeta", {"Saving fail!!!"}, {"Al Adams", "Zoe Zeta"}},
      {false, "Zed Zeta", {}, {"Al Adams", "Zed Zeta"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.readOnly);
    const std::string winPath = std::string(kCardFolder) + "ZOE.VCF";
    if (row.readOnly) platform::setFileAttributes(winPath, platform::kAttrReadOnly);
    // Captures the row by reference, which holds because the dialog runs within the same loop
    // pass.
    run_.prompts.onDialog = [&row](QDialog& dialog) {
      // A reference dynamic_cast throws std::bad_cast if a different dialog comes up.
      auto& card = dynamic_cast<TFormCardEdit&>(dialog);
      EXPECT_EQ(card.edtFormatedN->text().toStdString(), "Zoe Zeta");
      card.edtFormatedN->setText(row.name);
      return static_cast<int>(QDialog::Accepted);
    };
    const std::size_t shown = run_.boxes.Shown().size();
    SelectContact("Zoe Zeta");
    tab_->btnEditCardClick();
    EXPECT_EQ(BoxesSince(shown), row.boxes);
    EXPECT_EQ(Rows(*tab_->lvCards), row.contacts);
    EXPECT_EQ(SavedContacts(), row.contacts);
    platform::setFileAttributes(winPath, platform::kAttrArchive);
  }
  // The edit is written into the same source file; no new file appears beside it.
  EXPECT_NE(sim::ReadHostFile(CardHost("ZOE.VCF")).find("FN:Zed Zeta\r\n"), std::string::npos);
  EXPECT_EQ(FilesIn(CardHost("")), (std::vector<std::string>{"AL.VCF", "ZOE.VCF"}));

  // Unchanged: nothing is saved; a source gone: the store is told to synchronize.
  run_.prompts.onDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
  const std::string before = sim::ReadHostFile(CardHost("AL.VCF"));
  SelectContact("Al Adams");
  tab_->btnEditCardClick();
  EXPECT_EQ(sim::ReadHostFile(CardHost("AL.VCF")), before);
  // With the source gone, the edit is refused with the synchronize message.
  fs::remove(CardHost("AL.VCF"));
  SelectContact("Al Adams");
  tab_->btnEditCardClick();
  EXPECT_EQ(run_.boxes.Texts().back(), "file not found,plase Synchronize PIM");
}

// Three events of today in one file, as Outlook writes a vCalendar 1.0:
// its head, the three event blocks, its tail.
struct ThreeEvents {
  std::string head = "BEGIN:VCALENDAR\r\nPRODID:-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN\r\nVERSION:1.0\r\n";
  std::string blocks[3];
  std::string tail = "END:VCALENDAR\r\n";

  ThreeEvents() {
    const std::string day = QDate::currentDate().toString("yyyyMMdd").toStdString();
    // Each summary is in quoted-printable form; the edit test below expects how the list shows
    // them.
    const char* const summaries[] = {"Fr=FChst=FCck", "Mittag", "Abend"};
    const char* const hours[] = {"06", "10", "16"};
    for (int i = 0; i < 3; ++i) {
      // For i = 1, this gives DTSTART ...T100000Z and DTEND ...T103000Z: each event lasts 30
      // minutes.
      blocks[i] = "BEGIN:VEVENT\r\nDTSTART:" + day + "T" + hours[i] + "0000Z\r\nDTEND:" + day + "T" + hours[i] +
                  "3000Z\r\nLOCATION;ENCODING=QUOTED-PRINTABLE:Raum " + std::to_string(i + 1) +
                  "=3B Etage 2\r\nUID:040000008200E00074C5B7101A82E00800000000" + std::to_string(i) +
                  "\r\nSUMMARY;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:" + summaries[i] +
                  "\r\nDESCRIPTION;ENCODING=QUOTED-PRINTABLE:Erste Zeile=0D=0AZweite Zeile=0D=0A\r\nPRIORITY:3\r\n"
                  "X-MICROSOFT-CDO-BUSYSTATUS:BUSY\r\nEND:VEVENT\r\n";
    }
  }
  std::string Text() const { return head + blocks[0] + blocks[1] + blocks[2] + tail; }
};

// One event of a file of three is edited; the other two stay byte for byte,
// and the store holds the three.
TEST_F(Pim, OneEventOfAFileOfThreeIsEditedAndTheOthersStayByteForByte) {
  LUMIVOX_REQUIRE_PYTHON_MODULE("vobject");
  const ThreeEvents three;
  fs::remove(EventHost("TODAY.VCS"));
  sim::WriteHostFile(EventHost("TRIP.VCS"), three.Text());
  Start();
  ShowTab();
  // The list is in UTF-8 and sorted, so the second block's event is at row 2.
  ASSERT_EQ(Rows(*tab_->lbxSummary), (std::vector<std::string>{"Abend", "Fr\xC3\xBChst\xC3\xBC" "ck", "Mittag"}));
  run_.prompts.onDialog = [](QDialog& dialog) {
    auto& event = dynamic_cast<TFormCalendarEdit&>(dialog);
    EXPECT_FALSE(event.ReadOnly);
    EXPECT_EQ(event.edtSummary->text().toStdString(), "Mittag");
    EXPECT_EQ(event.edtLocation->text().toStdString(), "Raum 2; Etage 2");
    event.edtSummary->setText("Mittag im Park");
    return static_cast<int>(QDialog::Accepted);
  };
  ClickRow(*tab_->lbxSummary, 2);
  Click(tab_->btnEditCalendar);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  EXPECT_EQ(Rows(*tab_->lbxSummary),
            (std::vector<std::string>{"Abend", "Fr\xC3\xBChst\xC3\xBC" "ck", "Mittag im Park"}));
  // The store keeps the names in the code page, unlike the UTF-8 list above.
  EXPECT_EQ(SavedEvents(), (std::vector<std::string>{"Abend", "Fr\xFChst\xFC" "ck", "Mittag im Park"}));
  const std::string saved = sim::ReadHostFile(EventHost("TRIP.VCS"));
  const std::string before = three.head + three.blocks[0];
  const std::string after = three.blocks[2] + three.tail;
  // Everything before the edited block, and everything after it, must be unchanged.
  ASSERT_EQ(saved.substr(0, before.size()), before);
  ASSERT_EQ(saved.substr(saved.size() - after.size()), after);
  // The rewritten summary line is expected without the charset parameter of the original.
  EXPECT_NE(saved.find("\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:Mittag im Park\r\n"), std::string::npos) << saved;
  // Reads the edited file as Windows-1252 with quoted-printable allowed, printing each event's
  // summary, location and start time.
  const auto read = sim::RunDebianPython(R"(
import sys, datetime, vobject
c = vobject.readOne(open(sys.argv[1], newline="", encoding="cp1252").read(), allowQP=True)
for e in c.vevent_list:
    print(e.summary.value + "|" + e.location.value + "|" + e.dtstart.value.strftime("%H:%M"))
)",
                                         {EventHost("TRIP.VCS")});
  ASSERT_TRUE(read.has_value());
  // The events are printed in file order, with start hours 06, 10 and 16 unchanged.
  EXPECT_EQ(*read, "Fr\xC3\xBChst\xC3\xBC" "ck|Raum 1; Etage 2|06:00\nMittag im Park|Raum 2; Etage 2|10:00\n"
                   "Abend|Raum 3; Etage 2|16:00\n");

  // Deleting an event takes its block alone out of the file.
  ClickRow(*tab_->lbxSummary, 0);
  Click(tab_->btnDelCalendar);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  EXPECT_EQ(SavedEvents(), (std::vector<std::string>{"Fr\xFChst\xFC" "ck", "Mittag im Park"}));
  const std::string left = sim::ReadHostFile(EventHost("TRIP.VCS"));
  // The file must equal the edited one with only the last block taken out before the tail.
  EXPECT_EQ(left, saved.substr(0, saved.size() - after.size()) + three.tail);
  EXPECT_EQ(FilesIn(EventHost("")), std::vector<std::string>{"TRIP.VCS"});
}

// A file that no longer holds the event as the store knows it cannot be kept
// whole by editing or deleting that event: the user is told before anything
// is written, and nothing is.
TEST_F(Pim, AnEventItsFileNoLongerHoldsIsNeitherEditedNorDeleted) {
  const ThreeEvents three;
  fs::remove(EventHost("TODAY.VCS"));
  sim::WriteHostFile(EventHost("TRIP.VCS"), three.Text());
  Start();
  ShowTab();
  std::string changed = three.Text();
  const std::string summary = "QUOTED-PRINTABLE:Mittag";
  // Changes the summary of the second event in the file, so the store's copy of that event no
  // longer matches the file.
  changed.replace(changed.find(summary), summary.size(), "QUOTED-PRINTABLE:Brunch");
  sim::WriteHostFile(EventHost("TRIP.VCS"), changed);
  // Row 2 is still "Mittag" in the list, which was loaded before the file changed.
  for (QAbstractButton* command : {static_cast<QAbstractButton*>(tab_->btnEditCalendar), static_cast<QAbstractButton*>(tab_->btnDelCalendar)}) {
    const std::size_t shown = run_.boxes.Shown().size();
    ClickRow(*tab_->lbxSummary, 2);
    Click(command);
    EXPECT_EQ(BoxesSince(shown), std::vector<std::string>{"file not found,plase Synchronize PIM"});
    EXPECT_EQ(sim::ReadHostFile(EventHost("TRIP.VCS")), changed);
    EXPECT_EQ(SavedEvents(), (std::vector<std::string>{"Abend", "Fr\xFChst\xFC" "ck", "Mittag"}));
  }
  // Neither command opened a dialog.
  EXPECT_TRUE(run_.prompts.asked.empty());
}

// A file of one event is edited as a whole, as ever.
TEST_F(Pim, AnEventOfAFileOfItsOwnIsSavedAsThatEvent) {
  Start();
  ShowTab();
  run_.prompts.onDialog = [](QDialog& dialog) {
    dynamic_cast<TFormCalendarEdit&>(dialog).edtSummary->setText("Renamed");
    return static_cast<int>(QDialog::Accepted);
  };
  ClickRow(*tab_->lbxSummary, 0);
  Click(tab_->btnEditCalendar);
  EXPECT_EQ(Rows(*tab_->lbxSummary), std::vector<std::string>{"Renamed"});
  EXPECT_EQ(SavedEvents(), std::vector<std::string>{"Renamed"});
  EXPECT_TRUE(run_.boxes.Shown().empty());
  const std::string saved = sim::ReadHostFile(EventHost("TODAY.VCS"));
  // A file holding one event is written anew from the start, with the writer's own head.
  const std::string head = "BEGIN:VCALENDAR\r\nPRODID:TAVRO_ZQ_JUKEBOX\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n";
  EXPECT_EQ(saved.substr(0, head.size()), head);
}

TEST_F(Pim, EveryCommandOfBothTabsMeetsAGonePlayerWithoutAQuestion) {
  // The player is marked in use directly, since each row starts its own window run below.
  sim::MakePlayerInUse('F');
  fs::create_directories(app_.machine().hostPath('F', "MYMUSIC\\TEXT"));
  sim::WriteHostFile(app_.machine().hostPath('F', "MYMUSIC\\TEXT\\Note.txt"), "text\r\n");
  struct Row {
    const char* name;
    std::function<void(TMeridaneForm&)> command;
  };
  // Wraps a member function pointer of the PIM tab as a command on the form.
  const auto pim = [](void (TPimTab::*handler)()) {
    return [handler](TMeridaneForm& form) { (form.PIMTabSheet->*handler)(); };
  };
  const auto text = [](void (TTextEditTab::*handler)()) {
    return [handler](TMeridaneForm& form) { (form.TextEditTabSheet->*handler)(); };
  };
  const Row rows[] = {
      {"new card", pim(&TPimTab::btnNewCardClick)},
      {"edit card", pim(&TPimTab::btnEditCardClick)},
      {"delete card", pim(&TPimTab::btnDeleteCardClick)},
      {"import card", pim(&TPimTab::btnImportCardClick)},
      {"export card", pim(&TPimTab::btnExprotVcardClick)},
      {"new event", pim(&TPimTab::btnNewCalendarClick)},
      {"edit event", pim(&TPimTab::btnEditCalendarClick)},
      {"delete event", pim(&TPimTab::btnDelCalendarClick)},
      {"import event", pim(&TPimTab::btnImportCalendarClick)},
      {"export event", pim(&TPimTab::btnExportCalendarClick)},
      {"synchronize", pim(&TPimTab::btnSyncClick)},
      {"open note", text(&TTextEditTab::tvTextDblClick)},
      {"new note", text(&TTextEditTab::tbtnNewClick)},
      {"delete note", text(&TTextEditTab::tbtnDeleteClick)},
      {"import note", text(&TTextEditTab::tbtnImportClick)},
      {"export note", text(&TTextEditTab::tbtnExportClick)},
      {"save note", text(&TTextEditTab::tbtnSaveClick)},
      {"rename note",
       [](TMeridaneForm& form) {
         // The rename handler gets the new name by reference, and is expected to set it back to
         // "Note".
         QString name = "Other";
         form.TextEditTabSheet->tvTextEdited(form.TextEditTabSheet->NoteNode("Note"), name);
         EXPECT_EQ(name.toStdString(), "Note");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each command gets a fresh run, since the window closes and the devices are dropped.
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running);
    run.form->show();
    TPimTab& tab = *run.form->PIMTabSheet;
    TTextEditTab& notes = *run.form->TextEditTabSheet;
    // A contact is current and the open note has unsaved text, so every command has something to
    // act on.
    tab.lvCards->setCurrentItem(tab.lvCards->topLevelItem(0));
    notes.tvText->setCurrentItem(notes.NoteNode("Note"));
    notes.tvTextEnter();
    notes.rdText->setPlainText("unsaved");
    notes.rdText->document()->setModified(true);
    // Any chooser would be accepted at once, so only a prompt actually asked could show up.
    run.prompts.onChooser = [](TFileChooser&) { return true; };
    // The player is unplugged after all setup, just before the command runs.
    app_.machine().unplug('F');
    row.command(*run.form);
    EXPECT_EQ(run.boxes.Texts(), std::vector<std::string>{"Vudi Dor is offline,Goodbye!!"});
    EXPECT_TRUE(run.prompts.asked.empty());
    EXPECT_FALSE(run.form->isVisible());
    // The session must have dropped its devices along with the closed window.
    EXPECT_EQ(run.session.Devices(), nullptr);
    // Plugged back in so that the next row starts with the player present.
    app_.machine().plugIn('F');
  }
}

TEST_F(Pim, RowsLeaveRoomForTheAccentsOverCapitals) {
  Start();
  run_.form->show();
  run_.form->FormPageControl->setCurrentWidget(tab_);
  for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{tab_->lvCards, tab_->lbxSummary}) {
    // Checks the first row of each view, once the tab is showing.
    EXPECT_TRUE(apptest::RowHoldsAccentedCapitals(*view, view->model()->index(0, 0))) << view->objectName().toStdString();
  }
}

}  // namespace
