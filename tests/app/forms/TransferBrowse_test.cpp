// The Transfers tab's lists: the PC's drives, folders and files with the
// search, the player's music and voice lists, Back To Pc, and opening a
// file by a double click.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/core/AnsiText.h"
#include "app/core/SongFiles.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/TransferSteps.h"
#include "tests/app/support/RowRoom.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"
#include "tests/support/RecordingOpener.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;
using Texts = std::vector<std::string>;

// Each test gets player F and drive D; run_ is optional so a test can start a window, reset it and
// start another.
class TransferBrowse : public testing::Test {
 protected:
  void SetUp() override {
    app_.machine().addPlayer('F');
    app_.machine().addDrive('D', "DATA", false);
  }

  // Starts on the player in use; the window is shown with the last folder.
  TTransferTab& Start(const std::string& lastFolder = "D:\\") {
    // F is made the player in use before each window starts.
    sim::MakePlayerInUse('F');
    run_.emplace();
    EXPECT_EQ(run_->Start(), TStartupState::Running);
    // The last folder is set after startup but before show, and the tests see it applied, so show
    // must stay after this assignment.
    run_->session.LastFolder() = lastFolder;
    run_->form->show();
    return *run_->form->TransferTabSheet;
  }
  void WriteFile(const std::string& relative, const std::string& bytes = "x") {
    // The relative path may use '/'; its parent folders are created first.
    const fs::path host = app_.machine().hostPath('D', relative);
    fs::create_directories(host.parent_path());
    sim::WriteHostFile(host, bytes);
  }

  AppMachine app_;
  std::optional<MainWindowRun> run_;
};

TEST_F(TransferBrowse, ShowsTheLastFolderOrWhatIsLeftOfIt) {
  fs::create_directories(app_.machine().hostPath('D', "Music/Pop"));
  WriteFile("Music/a.mp3");
  WriteFile("Music/b.WMA");
  WriteFile("Music/c.txt");
  struct Row {
    std::string last;
    std::string shown;
  };
  // The rows are a folder stored in other case and without the final backslash, which is shown in
  // its real case with one; a missing folder, which falls back to the drive root; and a missing
  // drive, which falls back to C:\.
  const Row rows[] = {{"d:\\MUSIC", "D:\\Music\\"}, {"D:\\Gone\\", "D:\\"}, {"Q:\\Music\\", "C:\\"}};
  for (const Row& row : rows) {
    TTransferTab& tab = Start(row.last);
    EXPECT_EQ(tab.TransferDirectoryListBox->Directory(), row.shown) << row.last;
    // The stored last folder is rewritten to the folder actually shown.
    EXPECT_EQ(run_->session.LastFolder(), row.shown) << row.last;
    EXPECT_EQ(ToAnsi(tab.TransferDirLabel->text()), row.shown) << row.last;
    // The window is destroyed before the next row starts another.
    run_.reset();
  }
  // The drives with their labels; the folder's path, then its sub-folders.
  TTransferTab& tab = Start("D:\\MUSIC\\");
  Texts drives;
  for (int i = 0; i < tab.TransferDriveComboBox->count(); ++i) drives.push_back(ToAnsi(tab.TransferDriveComboBox->itemText(i)));
  // Drives are shown with lower-case letters and their labels in brackets; C has no label.
  EXPECT_EQ(drives, (Texts{"c:", "d: [DATA]", "f: [VUDI DOR]"}));
  EXPECT_EQ(tab.TransferDriveComboBox->currentIndex(), 1);
  Texts folders;
  for (const std::string& text : apptest::ListTexts(*tab.TransferDirectoryListBox)) {
    // Folder entries are indented by depth, so leading spaces are stripped before comparing.
    folders.push_back(text.substr(text.find_first_not_of(' ')));
  }
  EXPECT_EQ(folders, (Texts{"D:\\", "Music", "Pop"}));
  // The filter's kinds ("*.MP3;*.WMA;"), then one kind.
  EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), (Texts{"a.mp3", "b.WMA"}));
  tab.TransferFileFilterBox->setCurrentIndex(1);
  EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), Texts{"a.mp3"});
}

TEST_F(TransferBrowse, TheDriveBoxShowsTheDrivesRememberedFolder) {
  fs::create_directories(app_.machine().hostPath('D', "Music"));
  TTransferTab& tab = Start("D:\\");
  apptest::BrowseTo(tab, "D:\\Music\\");
  // Going to C and back to D restores D's remembered folder, and the memory is stored as a
  // "drive=folder" pair with the folder in upper case.
  tab.TransferDriveComboBox->setCurrentIndex(0);
  tab.TransferDriveComboBoxClick();
  EXPECT_EQ(tab.TransferDirectoryListBox->Directory(), "C:\\");
  tab.TransferDriveComboBox->setCurrentIndex(1);
  tab.TransferDriveComboBoxClick();
  EXPECT_EQ(tab.TransferDirectoryListBox->Directory(), "D:\\Music\\");
  EXPECT_EQ(run_->session.LastFolder(), "D:\\Music\\");
  const std::vector<std::string>& pairs = run_->session.RemPaths()->GetPathList();
  EXPECT_NE(std::find(pairs.begin(), pairs.end(), "D:\\=D:\\MUSIC\\"), pairs.end());

  // Picking a drive that has been unplugged shows one box.
  app_.machine().unplug('D');
  tab.TransferDriveComboBoxClick();
  EXPECT_EQ(run_->boxes.Texts(), Texts{"The drive has been removed!!"});
}

TEST_F(TransferBrowse, FindAcceptsANamePartOfUpTo199Bytes) {
  WriteFile("Music/Rock/song one.mp3");
  WriteFile("Music/Pop/song two.mp3");
  WriteFile("Music/song three.mp3");
  // 200 bytes are refused and 199 accepted; each length runs in its own window.
  for (const std::size_t length : {std::size_t{200}, std::size_t{199}}) {
    TTransferTab& tab = Start("D:\\Music\\");
    tab.TransferFindPriFNEdit->setText(QString(length, 'x'));
    tab.TransferFindBClick();
    // The wait returns at once when no search started, as in the refused case.
    ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
    if (length == 200) {
      EXPECT_EQ(run_->boxes.Texts(), Texts{"Too many chars."});
      // Nothing changed: the folder's files, the filter box usable.
      EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), Texts{"song three.mp3"});
      EXPECT_TRUE(tab.TransferFileFilterBox->isEnabled());
    } else {
      EXPECT_TRUE(run_->boxes.Texts().empty());
      // An accepted search with no match empties the list, shows "Search result" and disables the
      // filter box while results are shown.
      EXPECT_EQ(tab.TransferFileListBox->count(), 0);
      EXPECT_EQ(ToAnsi(tab.TransferDirLabel->text()), "Search result");
      EXPECT_FALSE(tab.TransferFileFilterBox->isEnabled());
    }
    run_.reset();
  }
}

TEST_F(TransferBrowse, FindListsTheFoundFilesAndTellsTheirFolders) {
  WriteFile("Music/Rock/song one.mp3");
  WriteFile("Music/Pop/song two.mp3");
  WriteFile("Music/song three.mp3");
  WriteFile("Music/song four.wma");
  TTransferTab& tab = Start("D:\\Music\\");
  tab.TransferFindPriFNEdit->setText("song*");
  tab.TransferFindCheckBox->setChecked(true);
  // With the box checked the search goes into sub-folders; while it runs, Find reads Cancel and
  // Send and OK are disabled.
  tab.TransferFindBClick();
  EXPECT_EQ(tab.TransferFindB->text(), "Cancel");
  EXPECT_FALSE(tab.TransferSendToPlayerB->isEnabled());
  EXPECT_FALSE(run_->form->OkB->isEnabled());
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  EXPECT_EQ(tab.TransferFindB->text(), "Find");
  EXPECT_TRUE(run_->form->OkB->isEnabled());
  // The folder's own match comes first, then Pop's, then Rock's; the .wma file is not among the
  // results.
  EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), (Texts{"song three.mp3", "song two.mp3", "song one.mp3"}));

  apptest::SelectEntries(*tab.TransferFileListBox, {"song two.mp3"});
  // One selected result shows its folder; several show "Search result".
  EXPECT_EQ(ToAnsi(tab.TransferDirLabel->text()), "D:\\Music\\Pop\\");
  apptest::SelectEntries(*tab.TransferFileListBox, {"song two.mp3", "song one.mp3"});
  EXPECT_EQ(ToAnsi(tab.TransferDirLabel->text()), "Search result");
  // A double click in the folder list ends the results.
  tab.TransferDirectoryListBoxDblClick();
  // A double click in the folder list leaves the results and enables the filter box again.
  EXPECT_TRUE(tab.TransferFileFilterBox->isEnabled());
  apptest::SelectEntries(*tab.TransferFileListBox, {"song two.mp3"});
  EXPECT_EQ(ToAnsi(tab.TransferDirLabel->text()), "Search result");
}

TEST_F(TransferBrowse, ACancelledFindEndsWithWhatItFound) {
  for (int i = 0; i < 40; ++i) WriteFile("Deep/" + std::to_string(i) + "/a.mp3");
  TTransferTab& tab = Start("D:\\Deep\\");
  tab.TransferFindCheckBox->setChecked(true);
  tab.TransferFindBClick();
  // The second click cancels the search at once; the list keeps at most what was found, and no box
  // is shown.
  tab.TransferFindBClick();
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  EXPECT_EQ(tab.TransferFindB->text(), "Find");
  EXPECT_LE(tab.TransferFileListBox->count(), 40);
  EXPECT_TRUE(run_->boxes.Texts().empty());
}

TEST_F(TransferBrowse, ThePlayerListsShowLongNamesAndTheVoicePageFillsOnce) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "A rather long song name.mp3");
  fs::create_directories(app_.machine().hostPath('F', "MYMUSIC/DVR"));
  // A 512-byte file of zeros in the DVR folder serves as a voice recording.
  sim::WriteHostFile(app_.machine().hostPath('F', "MYMUSIC/DVR/MEMO0001.MP3"), std::string(512, '\0'));
  TTransferTab& tab = Start();
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevMusicListBox),
            Texts{"F:\\MYMUSIC\\ZQ\\A rather long song name.mp3"});
  // Switching to the voice page twice still shows one entry, so the list is filled once and not
  // added to on each show.
  for (int shown = 0; shown < 2; ++shown) {
    tab.TransferDevPageControl->setCurrentWidget(tab.TransferDevMusicTabSheet);
    tab.TransferDevPageControl->setCurrentWidget(tab.TransferDevVocTabSheet);
  }
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevVocListBox), Texts{"F:\\MYMUSIC\\DVR\\MEMO0001.MP3"});
}

// The music list reads each folder once: what it shows stays each file's
// long name as the folder holds it now, in whatever case, and the record's
// 8.3 name for a file removed outside.
TEST_F(TransferBrowse, TheMusicListShowsEachFileAsItsFolderHoldsItNow) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  for (const char* name : {"A rather long song name.mp3", "Another long song.mp3", "Short.mp3"}) {
    app_.machine().addTrack('F', "MYMUSIC\\ZQ", name);
  }
  app_.machine().addTrack('F', "MYMUSIC\\ZQ\\Rock", "Stone age song.mp3");
  TTransferTab& tab = Start();
  const fs::path music = app_.machine().hostPath('F', "MYMUSIC/ZQ");
  // After startup one file is removed and another renamed in other case; leaving the tab and
  // coming back refreshes the list.
  fs::remove(music / "Another long song.mp3");
  fs::rename(music / "Rock" / "Stone age song.mp3", music / "Rock" / "STONE AGE song.mp3");
  run_->form->FormPageControl->setCurrentWidget(run_->form->MyColTabSheet);
  run_->form->FormPageControl->setCurrentWidget(&tab);
  Texts shown = apptest::ListTexts(*tab.TransferDevMusicListBox);
  // The order is not under test, so the list is sorted before comparing.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (Texts{"F:\\MYMUSIC\\ZQ\\A rather long song name.mp3", "F:\\MYMUSIC\\ZQ\\ANOTHE~1.MP3",
                          "F:\\MYMUSIC\\ZQ\\Rock\\STONE AGE song.mp3", "F:\\MYMUSIC\\ZQ\\Short.mp3"}));
}

TEST_F(TransferBrowse, BackToPcStripsTheMarkAndNeverOverwrites) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // The "__ZQ-1" in the name is stripped from the proposed PC name.
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "x__ZQ-1.mp3");
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "y.mp3");
  WriteFile("Out/x.mp3", "the PC's own");
  TTransferTab& tab = Start();
  std::string proposed;
  run_->prompts.onChooser = [&proposed](TFileChooser& chooser) {
    proposed = chooser.FileName;
    // The typed file name is ignored: only its folder is used, so no typed.mp3 is created.
    chooser.Files = {"D:\\Out\\typed.mp3"};
    return true;
  };
  apptest::SelectEntries(*tab.TransferDevMusicListBox, {"F:\\MYMUSIC\\ZQ\\x__ZQ-1.mp3", "F:\\MYMUSIC\\ZQ\\y.mp3"});
  tab.TransferBackToPcBClick();
  EXPECT_EQ(tab.TransferBackToPcB->text(), "Cancel");
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));

  // The proposed names are joined with ';', a trailing one included.
  EXPECT_EQ(proposed, "x.mp3;y.mp3;");
  EXPECT_TRUE(run_->boxes.Texts().empty());
  EXPECT_EQ(tab.TransferBackToPcB->text(), "Back To Pc");
  EXPECT_EQ(sim::ReadHostFile(app_.machine().hostPath('D', "Out/x.mp3")), "the PC's own");
  // x.mp3 already exists on the PC, so the copy goes to x_0.mp3 and the PC's own file is kept.
  EXPECT_EQ(sim::ReadHostFile(app_.machine().hostPath('D', "Out/x_0.mp3")),
            sim::ReadHostFile(app_.machine().hostPath('F', "MYMUSIC/ZQ/x__ZQ-1.mp3")));
  EXPECT_TRUE(fs::exists(app_.machine().hostPath('D', "Out/y.mp3")));
  EXPECT_FALSE(fs::exists(app_.machine().hostPath('D', "Out/typed.mp3")));
  // Afterwards the PC side shows the folder copied into.
  EXPECT_EQ(tab.TransferDirectoryListBox->Directory(), "D:\\Out\\");
  EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), (Texts{"x.mp3", "x_0.mp3", "y.mp3"}));
}

TEST_F(TransferBrowse, ADoubleClickOpensOnlyAudioFiles) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "song.mp3");
  WriteFile("tune.MP3");
  WriteFile("notes.txt");
  const sim::RecordingOpener opener;
  TTransferTab& tab = Start();
  // The mask "*" shows notes.txt so it can be selected; it is not opened, and an upper-case .MP3
  // is.
  tab.TransferFileListBox->SetMask("*");
  for (const char* name : {"notes.txt", "tune.MP3"}) {
    apptest::SelectEntries(*tab.TransferFileListBox, {name});
    tab.PlayMusic(*tab.TransferFileListBox);
  }
  const std::string tune = app_.machine().hostPath('D', "tune.MP3");
  // Each opener runs on its own: one is waited for before the next starts, so the record keeps their order.
  EXPECT_EQ(opener.WaitForOpened(1), Texts{tune});
  apptest::SelectEntries(*tab.TransferDevMusicListBox, {"F:\\MYMUSIC\\ZQ\\song.mp3"});
  tab.PlayMusic(*tab.TransferDevMusicListBox);
  const std::string song = app_.machine().hostPath('F', "MYMUSIC/ZQ/song.mp3");
  EXPECT_EQ(opener.WaitForOpened(2), (Texts{tune, song}));
  // Playing record 0 of the player opens the same song again.
  PlaySongRecord(*run_->session.Device(), 0);
  EXPECT_EQ(opener.WaitForOpened(3), (Texts{tune, song, song}));
}

TEST_F(TransferBrowse, RowsLeaveRoomForTheAccentsOverCapitals) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "song.mp3");
  WriteFile("tune.mp3");
  TTransferTab& tab = Start();
  for (QListWidget* list : std::initializer_list<QListWidget*>{tab.TransferFileListBox, tab.TransferDevMusicListBox}) {
    // Only the first row of each list is checked, one list of PC files and one of player music.
    EXPECT_TRUE(apptest::RowHoldsAccentedCapitals(*list, list->model()->index(0, 0))) << list->objectName().toStdString();
  }
}

// Back To Pc that fails is told: by the player-gone routine when the player
// went, else as a copy error.
TEST_F(TransferBrowse, BackToPcThatFailsIsTold) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "x.mp3");
  app_.machine().addTrack('F', "MYMUSIC\\ZQ", "y.mp3");
  struct Row {
    const char* name;
    bool unplug;  // else the PC folder goes
    std::string told;
  };
  for (const Row& row : {Row{"player gone", true, "Vudi Dor is offline,Goodbye!!"},
                         Row{"PC folder gone", false, "Copy error!!"}}) {
    // Out must exist for the chosen destination; keep.txt creates it.
    WriteFile("Out/keep.txt");
    TTransferTab& tab = Start();
    run_->prompts.onChooser = [](TFileChooser& chooser) {
      chooser.Files = {"D:\\Out\\x.mp3"};
      return true;
    };
    apptest::SelectEntries(*tab.TransferDevMusicListBox, {"F:\\MYMUSIC\\ZQ\\x.mp3", "F:\\MYMUSIC\\ZQ\\y.mp3"});
    tab.TransferBackToPcBClick();
    // The failure is made after the first file is copied, so it hits in the middle of the copy.
    ASSERT_TRUE(apptest::WaitForFirstCopiedFile(run_->session)) << row.name;
    if (row.unplug) {
      app_.machine().unplug('F');
    } else {
      fs::remove_all(app_.machine().hostPath('D', "Out"));
    }
    ASSERT_TRUE(apptest::WaitForFileOp(run_->session)) << row.name;
    EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{row.told}) << row.name;
    // Only a player that went away clears the devices, which means the window closed.
    EXPECT_EQ(run_->session.Devices() == nullptr, row.unplug) << row.name << ": the window closed";
    run_.reset();
    // The window is destroyed before the player is plugged back in for the next row.
    if (row.unplug) app_.machine().plugIn('F');
  }
}

}  // namespace
