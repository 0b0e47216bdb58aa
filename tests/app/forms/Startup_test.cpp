// The main window's start-up on simulated players: the end states, the
// boxes on the way, and what the window shows for the player it found.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <QScreen>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;

// Every file below a host folder: its bytes and DOS attributes.
std::map<std::string, std::string> Snapshot(const std::string& hostFolder) {
  // Keyed by the path relative to the folder. Each value joins the file's bytes with its DOS
  // attributes, which are read through the F: drive, so the map is only meaningful for a folder on
  // that drive. Folders are skipped.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(hostFolder)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), hostFolder).string();
    const std::string winPath = "F:\\" + relative;
    files[relative] = sim::ReadHostFile(entry.path()) + "|" + std::to_string(platform::fileAttributes(winPath));
  }
  return files;
}

std::vector<std::string> HeaderTexts(const QTreeView& view) {
  std::vector<std::string> texts;
  for (int i = 0; i < view.model()->columnCount(); ++i) {
    texts.push_back(view.model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  }
  return texts;
}

std::vector<std::string> ItemTexts(const QComboBox& box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box.count(); ++i) texts.push_back(box.itemText(i).toStdString());
  return texts;
}

TEST(StartUp, WithoutAPlayerEndsAfterTellingTheUser) {
  AppMachine app;
  MainWindowRun run;
  // With no player added, Start shows one OK box with the information icon and ends Terminated.
  // Only the first 24 characters of its text, up to and including CR LF, are checked.
  EXPECT_EQ(run.Start(), TStartupState::Terminated);
  EXPECT_TRUE(run.session.StartupEnded());
  ASSERT_EQ(run.boxes.Shown().size(), 1u);
  EXPECT_EQ(run.boxes.Shown()[0].text.substr(0, 24), "Can not find Vudi Dor.\r\n");
  EXPECT_EQ(run.boxes.Shown()[0].caption, "Lumivox");
  EXPECT_EQ(run.boxes.Shown()[0].type, platform::kMbOk | platform::kMbIconInformation);
  // The settings file lives in the Windows folder's temp folder, made for it.
  EXPECT_TRUE(fs::is_directory(app.TempHost()));
}

TEST(StartUp, TheWindowFirstOpensWithinItsScreen) {
  AppMachine app;
  MainWindowRun run;
  const TMeridaneForm& form = run.Create();
  // The first size must stay within 1000×680 and within the screen's available area. Only when the
  // screen offers at least 1000×800 is the full 1000×680 required.
  const QSize available = form.screen()->availableGeometry().size();
  EXPECT_LE(form.width(), available.width());
  EXPECT_LE(form.height(), available.height());
  EXPECT_LE(form.width(), 1000);
  EXPECT_LE(form.height(), 680);
  if (available.width() >= 1000 && available.height() >= 800) {
    EXPECT_EQ(form.size(), QSize(1000, 680)) << "kept where it fits";
  }
}

TEST(StartUp, APlayerInUseRunsWithItsColumnsFiltersAndTabs) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  struct Row {
    std::uint8_t formatFlags;
    std::uint8_t profileFlags;
    std::vector<std::string> columns;
    std::vector<std::string> filters;
    std::vector<std::string> extensions;
    bool pimTabs;
  };
  // Each row gives the profile's format and feature flags, and what the window must show for them:
  // the song headers on both the sort and collection views, the file filters, the extensions, and
  // whether the PIM and text-edit tabs are visible.
  const Row rows[] = {
      {0, 0, {"Title", "Artist", "Album", "Genre", "File Name"},
       {"All Audio File", "MP3 (*.MP3)", "WMA (*.WMA)"}, {".MP3", ".WMA"}, false},
      {0x0F, 0x14, {"Title", "Artist", "Album", "Genre", "Year", "File Name"},
       {"All Audio File", "MP3 (*.MP3)", "MP2 (*.MP2)", "WMA (*.WMA)", "OGG (*.OGG)"},
       {".MP3", ".MP2", ".WMA", ".OGG"}, true},
      {0x01, 0x04, {"Title", "Artist", "Album", "Genre", "File Name"}, {"All Audio File", "MP2 (*.MP2)"},
       {".MP2"}, true},
  };
  for (const Row& row : rows) {
    AppMachine app;
    sim::ProfileOptions profile;
    profile.formatFlags = row.formatFlags;
    profile.flags = row.profileFlags;
    // The session's find records and collection indexes are checked to have 300 entries, the song
    // limit, even though only one track is on the player.
    profile.songLimit = 300;
    app.machine().addPlayer('F', profile);
    app.machine().addTrack('F', "MYMUSIC\\ZQ", "Song.mp3");
    sim::MakePlayerInUse('F');

    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running) << int(row.formatFlags);
    TMeridaneForm& form = *run.form;
    EXPECT_TRUE(run.boxes.Shown().empty());
    EXPECT_TRUE(form.FormPageControl->isEnabled());
    EXPECT_EQ(form.FormPageControl->currentWidget(), form.TransferTabSheet);
    EXPECT_EQ(HeaderTexts(*form.MyColTabSheet->SortStrings), row.columns);
    EXPECT_EQ(HeaderTexts(*form.MyColTabSheet->ColStrings), row.columns);
    EXPECT_EQ(ItemTexts(*form.TransferTabSheet->TransferFileFilterBox), row.filters);
    EXPECT_EQ(ItemTexts(*form.TransferTabSheet->TransferFindExtFNFilterComboBox), row.extensions);
    for (QWidget* tab : {static_cast<QWidget*>(form.PIMTabSheet), static_cast<QWidget*>(form.TextEditTabSheet)}) {
      EXPECT_EQ(form.FormPageControl->isTabVisible(form.FormPageControl->indexOf(tab)), row.pimTabs);
    }
    EXPECT_EQ(run.session.FindRecs().size(), 300u);
    EXPECT_EQ(run.session.CollectionIndexes().size(), 300u);
    EXPECT_TRUE(form.acceptDrops());
    EXPECT_EQ(form.TextEditTabSheet->cbxFontSize->currentIndex(), 1);
    EXPECT_FALSE(form.TextEditTabSheet->rdText->document()->isModified());
  }
}

TEST(StartUp, ShowsTheContactsAndTodaysEvents) {
  AppMachine app;
  sim::ProfileOptions profile;
  profile.flags = 0x04;
  app.machine().addPlayer('F', profile);
  const std::string contacts = app.machine().hostPath('F', "MYMUSIC\\PIM\\VCARD");
  const std::string events = app.machine().hostPath('F', "MYMUSIC\\PIM\\VCALENDAR");
  fs::create_directories(contacts);
  fs::create_directories(events);
  // The cards are written with Zeta first, and the list must show them sorted by formatted name:
  // Al Adams before Zoe Zeta.
  sim::WriteHostFile(contacts + "/A.VCF", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Zeta;Zoe\r\nFN:Zoe Zeta\r\nEND:VCARD\r\n");
  sim::WriteHostFile(contacts + "/B.VCF", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Adams;Al\r\nFN:Al Adams\r\nEND:VCARD\r\n");
  const QDate today = QDate::currentDate();
  // stamp gives the date as yyyyMMdd followed by the time. The first event spans yesterday 00:00
  // to tomorrow 23:59 so that it covers the current date. The 1999 event must not appear in
  // today's summary.
  const auto stamp = [](const QDate& day, const char* time) { return day.toString("yyyyMMdd").toStdString() + time; };
  const std::string calendar =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:Around today\r\nDTSTART:" + stamp(today.addDays(-1), "T000000Z") +
      "\r\nDTEND:" + stamp(today.addDays(1), "T235900Z") + "\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nSUMMARY:Long ago\r\nDTSTART:19990101T100000Z\r\nDTEND:19990101T110000Z\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  sim::WriteHostFile(events + "/E.VCS", calendar);
  sim::MakePlayerInUse('F');

  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  const TPimTab& pim = *run.form->PIMTabSheet;
  ASSERT_EQ(pim.lvCards->topLevelItemCount(), 2);
  EXPECT_EQ(pim.lvCards->topLevelItem(0)->text(0).toStdString(), "Al Adams");
  EXPECT_EQ(pim.lvCards->topLevelItem(1)->text(0).toStdString(), "Zoe Zeta");
  EXPECT_EQ(pim.lvCards->headerItem()->text(0).toStdString(), "Formatted Name");
  EXPECT_EQ(pim.MonthCalendar1->selectedDate(), today);
  ASSERT_EQ(pim.lbxSummary->count(), 1);
  EXPECT_EQ(pim.lbxSummary->item(0)->text().toStdString(), "Around today");
}

TEST(StartUp, AFreshPlayerOpensWithTheTabsDisabledAndItsStoresSaved) {
  AppMachine app;
  // The player is present but not made in use. It starts with the pages disabled and Sync enabled,
  // shows no box, and gets its contact and calendar stores written to MYMUSIC\DB.
  app.machine().addPlayer('F');
  MainWindowRun run;
  EXPECT_EQ(run.Start(), TStartupState::TabsDisabled);
  EXPECT_FALSE(run.form->FormPageControl->isEnabled());
  EXPECT_TRUE(run.form->SyncB->isEnabled());
  EXPECT_TRUE(run.boxes.Shown().empty());
  for (const char* store : {"VCARD.PGI", "VCARD.PKG", "CALENDAR.PGI", "CALENDAR.PKG", "CALENDAR.FNI"}) {
    EXPECT_TRUE(platform::fileExists(std::string("F:\\MYMUSIC\\DB\\") + store)) << store;
  }
}

TEST(StartUp, ADamagedSongDatabaseDisablesTheTabsAndLeavesTheStores) {
  AppMachine app;
  app.machine().addPlayer('F');
  sim::MakePlayerInUse('F');
  platform::setFileAttributes("F:\\MYMUSIC\\DB\\ZQ.GDD", platform::kAttrArchive);
  // ZQ.GDD is replaced with 700 'x' bytes. Start-up must disable the pages without a box and leave
  // the five store files' bytes and attributes as they were.
  sim::WriteHostFile(app.machine().hostPath('F', "MYMUSIC\\DB\\ZQ.GDD"), std::string(700, 'x'));
  const auto before = Snapshot(app.machine().hostPath('F', "MYMUSIC\\DB"));

  MainWindowRun run;
  EXPECT_EQ(run.Start(), TStartupState::TabsDisabled);
  EXPECT_FALSE(run.form->FormPageControl->isEnabled());
  EXPECT_TRUE(run.boxes.Shown().empty());
  const auto after = Snapshot(app.machine().hostPath('F', "MYMUSIC\\DB"));
  for (const char* store : {"VCARD.PGI", "VCARD.PKG", "CALENDAR.PGI", "CALENDAR.PKG", "CALENDAR.FNI"}) {
    EXPECT_EQ(after.at(store), before.at(store)) << store;
  }
}

// A player whose song database is not ready, as the program meets it: the
// window is shown first, and only then, outside the show, the box is raised;
// Rebuild Database works from there and the next start runs.
TEST(StartUp, ANotReadyDatabaseIsToldAfterTheWindowIsShownAndRebuilt) {
  struct Row {
    const char* name;
    bool inUse;  // a player in use whose ZQ.GDD lost its header sum and its ".bak"; else only a profile
  };
  for (const Row& row : {Row{"only a profile", false}, Row{"damaged database", true}}) {
    // SCOPED_TRACE tags each failure with the row it came from.
    SCOPED_TRACE(row.name);
    AppMachine app;
    sim::ProfileOptions profile;
    profile.formatFlags = 0x12;
    profile.flags = 0x2A;
    app.machine().addPlayer('F', profile);
    if (row.inUse) {
      sim::MakePlayerInUse('F');
      for (const char* name : {"ZQ.GDD", "ZQ.GDD.bak"}) {
        // Both files are given only the archive attribute before the .bak is deleted and ZQ.GDD is
        // changed. Flipping every bit of one byte keeps the file's size.
        platform::setFileAttributes(std::string("F:\\MYMUSIC\\DB\\") + name, platform::kAttrArchive);
      }
      ASSERT_TRUE(platform::deleteFile("F:\\MYMUSIC\\DB\\ZQ.GDD.bak"));
      const std::string host = app.machine().hostPath('F', "MYMUSIC\\DB\\ZQ.GDD");
      std::string image = sim::ReadHostFile(host);
      image[24] = static_cast<char>(image[24] ^ 0xFF);
      sim::WriteHostFile(host, image);
    }
    {
      MainWindowRun run;
      bool showing = false;
      std::vector<bool> raisedWhileShowing;
      // For each box, the rule records whether show() was still running, then answers OK.
      run.boxes.SetRule([&](const apptest::TShownBox&) {
        raisedWhileShowing.push_back(showing);
        return platform::kIdOk;
      });
      ASSERT_EQ(run.Start(), TStartupState::TabsDisabled);
      // showing is true only while show() runs. The box must come later from the event loop, so
      // the single recorded entry is false.
      showing = true;
      run.form->show();
      showing = false;
      ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return !run.boxes.Shown().empty(); }));
      EXPECT_EQ(run.boxes.Texts(),
                (std::vector<std::string>{"Database crashed!!\r\nYou should rebuild database for operation."}));
      EXPECT_EQ(raisedWhileShowing, std::vector<bool>{false}) << "a box inside show() runs its loop there";
      EXPECT_FALSE(run.form->FormPageControl->isEnabled());
      ASSERT_TRUE(run.form->SyncB->isEnabled());

      // SyncBClick starts the rebuild. The loop is pumped until no job runs, and the last box then
      // asks for a restart while the pages stay disabled.
      run.form->SyncBClick();
      ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return run.form->RunningJob() == TJob::None; }));
      EXPECT_EQ(run.boxes.Texts().back(), "Please restart the Lumivox!!");
      EXPECT_FALSE(run.form->FormPageControl->isEnabled());
    }
    // A new run after the rebuild starts Running and, once shown and its events processed, raises
    // no box and enables the pages.
    MainWindowRun again;
    EXPECT_EQ(again.Start(), TStartupState::Running);
    again.form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(again.boxes.Shown().empty());
    EXPECT_TRUE(again.form->FormPageControl->isEnabled());
  }
}

TEST(StartUp, MissingStoresAreResetAndAskForARestart) {
  AppMachine app;
  app.machine().addPlayer('F');
  sim::MakePlayerInUse('F');
  platform::setFileAttributes("F:\\MYMUSIC\\DB\\VCARD.PKG", platform::kAttrArchive);
  // With VCARD.PKG gone from a player in use, Start asks for a restart and leaves Sync and the
  // pages disabled. The run after it starts normally.
  ASSERT_TRUE(platform::deleteFile("F:\\MYMUSIC\\DB\\VCARD.PKG"));
  {
    MainWindowRun run;
    EXPECT_EQ(run.Start(), TStartupState::PleaseRestart);
    EXPECT_EQ(run.boxes.Texts(), (std::vector<std::string>{"Please restart the Lumivox!!"}));
    EXPECT_FALSE(run.form->SyncB->isEnabled());
    EXPECT_FALSE(run.form->FormPageControl->isEnabled());
  }
  MainWindowRun again;
  EXPECT_EQ(again.Start(), TStartupState::Running);
}

class HeldDatabase : public testing::Test {
 protected:
  HeldDatabase() {
    app_.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
    // The file is opened with no sharing and held for the whole test, so start-up meets the
    // database in use.
    held_ = platform::File::open("F:\\MYMUSIC\\DB\\ZQ.GDD", platform::kAccessRead, platform::kShareNone,
                                 platform::Disposition::OpenExisting);
  }

  AppMachine app_;
  platform::File held_;
};

TEST_F(HeldDatabase, IsWaitedForWhileTheUserRetries) {
  ASSERT_TRUE(held_.isOpen());
  MainWindowRun run;
  // The rule closes the held file before answering Retry. The retry then finds the file free, and
  // start-up reaches Running after exactly one Retry/Cancel box.
  run.boxes.SetRule([this](const apptest::TShownBox&) {
    held_.close();
    return platform::kIdRetry;
  });
  EXPECT_EQ(run.Start(), TStartupState::Running);
  ASSERT_EQ(run.boxes.Shown().size(), 1u);
  EXPECT_EQ(run.boxes.Shown()[0].text, "please close another corvane first!!");
  EXPECT_EQ(run.boxes.Shown()[0].type, platform::kMbRetryCancel);
}

TEST_F(HeldDatabase, CancelEndsTheProgramWithoutWritingToThePlayer) {
  ASSERT_TRUE(held_.isOpen());
  const auto before = Snapshot(app_.machine().hostRoot('F'));
  MainWindowRun run;
  // Cancel ends start-up as Terminated with no device list.
  run.boxes.SetRule([](const apptest::TShownBox&) { return platform::kIdCancel; });
  EXPECT_EQ(run.Start(), TStartupState::Terminated);
  EXPECT_TRUE(run.session.StartupEnded());
  EXPECT_EQ(run.session.Devices(), nullptr);
  // held_ is closed before the second snapshot, which reads every file on the drive, and the
  // drive's bytes and attributes must match those from before Start.
  held_.close();
  EXPECT_EQ(Snapshot(app_.machine().hostRoot('F')), before);
}

}  // namespace
