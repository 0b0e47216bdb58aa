// Send To Player on simulated machines: a PC drive D: with tagged tracks, the
// player F: in use; the real file-operation worker copies, the tab files
// each track into the databases, which are checked after reloading them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/forms/dialogs/ListsForm.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/PlayerReadBack.h"
#include "tests/app/support/TransferSteps.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;

// Each test builds files on the data drive D:, starts the program on player F:, drives the
// Transfers tab by calling its handlers directly, then ends the run and reads the player's
// databases back.
class TransferSend : public testing::Test {
 protected:
  // Every test gets player F, with profile_ as it stands here, and the data drive D; a test that
  // needs another profile adds F again before Start.
  void SetUp() override {
    LUMIVOX_REQUIRE_TRACK_TOOLS();
    app_.machine().addPlayer('F', profile_);
    app_.machine().addDrive('D', "DATA", false);
  }

  // Starts the program on the player in use and shows the window.
  TTransferTab& Start() {
    // F is made the player in use before the run starts, so the started window works on it.
    sim::MakePlayerInUse('F');
    run_.emplace();
    EXPECT_EQ(run_->Start(), TStartupState::Running);
    run_->form->show();
    return *run_->form->TransferTabSheet;
  }
  // Only the ID3v2 title is set; the tests compare it through AllTitles after reading the
  // databases back.
  std::string AddTrack(const std::string& folder, const std::string& name, const std::string& title) {
    sim::TrackTags tags;
    tags.id3v2 = sim::Titled(title);
    return app_.machine().addTrack('D', folder, name, tags);
  }
  // Host file behind a path relative to F's root, for checking what the copy left there.
  std::string PlayerHost(const std::string& relative) { return app_.machine().hostPath('F', relative); }
  // Sends the selection and waits for the job's end.
  void Send(TTransferTab& tab) {
    // The ASSERT returns from this helper only, so a test whose job never ends goes on and fails
    // on its own expectations.
    tab.TransferSendToPlayerBClick();
    ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  }
  // Sends a.mp3, b.mp3 and c.mp3 and unplugs the player once the first is
  // copied, before the window has handled it.
  TTransferTab& SendAndUnplugAfterTheFirstFile() {
    // Each track's title is its own file name.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) AddTrack("MUSIC", name, name);
    TTransferTab& tab = Start();
    apptest::BrowseTo(tab, "D:\\MUSIC\\");
    tab.TransferFileListBox->selectAll();
    tab.TransferSendToPlayerBClick();
    // The unplug comes after the first copy and before the window handles it, so the job meets the
    // gone player in the middle.
    EXPECT_TRUE(apptest::WaitForFirstCopiedFile(run_->session));
    app_.machine().unplug('F');
    return tab;
  }
  // Ends the run, so that its databases can be loaded again.
  void End() { run_.reset(); }

  // Read by SetUp, so a change here reaches F only if the test adds the player again.
  sim::ProfileOptions profile_;
  AppMachine app_;
  // Optional so that End can destroy the window and session within the test, before PlayerReadBack
  // loads the databases.
  std::optional<MainWindowRun> run_;
};

TEST_F(TransferSend, SendsTheSelectedFilesThatStillExist) {
  AddTrack("MUSIC", "Alpha song.mp3", "Alpha");
  AddTrack("MUSIC", "Beta song.mp3", "Beta");
  AddTrack("MUSIC", "Gamma song.mp3", "Gamma");
  TTransferTab& tab = Start();
  apptest::BrowseTo(tab, "D:\\MUSIC\\");
  ASSERT_EQ(apptest::ListTexts(*tab.TransferFileListBox),
            (std::vector<std::string>{"Alpha song.mp3", "Beta song.mp3", "Gamma song.mp3"}));
  apptest::SelectEntries(*tab.TransferFileListBox, {"Alpha song.mp3", "Beta song.mp3", "Gamma song.mp3"});
  // Beta is deleted after it is selected: the send skips it without a message box, as the empty
  // box list below shows.
  fs::remove(app_.machine().hostPath('D', "MUSIC/Beta song.mp3"));

  Send(tab);
  EXPECT_TRUE(run_->boxes.Texts().empty());
  // Gamma comes above Alpha, the reverse of the file list's order.
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevMusicListBox),
            (std::vector<std::string>{"F:\\MYMUSIC\\ZQ\\Gamma song.mp3", "F:\\MYMUSIC\\ZQ\\Alpha song.mp3"}));
  EXPECT_TRUE(fs::exists(PlayerHost("MYMUSIC/ZQ/Alpha song.mp3")));
  EXPECT_TRUE(fs::exists(PlayerHost("MYMUSIC/ZQ/Gamma song.mp3")));
  EXPECT_FALSE(fs::exists(PlayerHost("MYMUSIC/ZQ/Beta song.mp3")));
  // The tab is usable again.
  EXPECT_TRUE(tab.TransferFindB->isEnabled());
  EXPECT_TRUE(run_->form->MyColTabSheet->isEnabled());
  EXPECT_EQ(tab.TransferSendToPlayerB->text(), "Send To Player");
  EXPECT_EQ(tab.TransferTotalProgressBar->value(), 0);

  End();
  apptest::PlayerReadBack player;
  EXPECT_EQ(player.AllTitles(), (std::vector<std::string>{"Alpha", "Gamma"}));
  // Two ids in song list 0, one for each copied file; the removed Beta left none.
  EXPECT_EQ(player.Ids(TListKind::kSongs, 0).size(), 2u);
}

TEST_F(TransferSend, TwoFoundFilesOfOneNameGetTwoNames) {
  AddTrack("MUSIC\\Rock", "x.mp3", "Rock x");
  AddTrack("MUSIC\\Pop", "x.mp3", "Pop x");
  TTransferTab& tab = Start();
  apptest::BrowseTo(tab, "D:\\MUSIC\\");
  tab.TransferFindPriFNEdit->setText("x");
  tab.TransferFindCheckBox->setChecked(true);
  tab.TransferFindBClick();
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  ASSERT_EQ(apptest::ListTexts(*tab.TransferFileListBox), (std::vector<std::string>{"x.mp3", "x.mp3"}));
  tab.TransferFileListBox->selectAll();

  Send(tab);
  EXPECT_TRUE(run_->boxes.Texts().empty());
  End();
  apptest::PlayerReadBack player;
  // The second file of the same name gets _0 before its extension on the player.
  EXPECT_EQ(player.SongPaths(), (std::vector<std::string>{"ZQ\\X.MP3", "ZQ\\X_0.MP3"}));
  EXPECT_EQ(player.AllTitles(), (std::vector<std::string>{"Pop x", "Rock x"}));
}

TEST_F(TransferSend, ACancelledSendKeepsAndSavesTheFilesItCompleted) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) AddTrack("MUSIC", name, name);
  TTransferTab& tab = Start();
  apptest::BrowseTo(tab, "D:\\MUSIC\\");
  tab.TransferFileListBox->selectAll();
  // The first click starts the job and turns the button into Cancel; the second, once a file is
  // listed, cancels it.
  tab.TransferSendToPlayerBClick();
  ASSERT_EQ(tab.TransferSendToPlayerB->text(), "Cancel");
  ASSERT_TRUE(apptest::ProcessEventsUntil([&tab] { return tab.TransferDevMusicListBox->count() > 0; }));
  tab.TransferSendToPlayerBClick();
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));

  const std::vector<std::string> listed = apptest::ListTexts(*tab.TransferDevMusicListBox);
  // Fewer than four are listed, so the cancel came before the last file was done.
  EXPECT_LT(listed.size(), 4u);
  EXPECT_TRUE(run_->boxes.Texts().empty());
  End();
  // Every file on the player is whole and in the database; no other is there.
  std::vector<std::string> copied;
  // Each copied file must have its source's size, so no cut-off copy is left; its name is put in
  // the form SongPaths gives, e.g. a.mp3 becomes ZQ\A.MP3.
  for (const auto& entry : fs::directory_iterator(PlayerHost("MYMUSIC/ZQ"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(fs::file_size(entry.path()), fs::file_size(app_.machine().hostPath('D', "MUSIC/" + name))) << name;
    copied.push_back("ZQ\\" + UpperCaseAnsi(name));
  }
  std::sort(copied.begin(), copied.end());
  apptest::PlayerReadBack player;
  std::vector<std::string> recorded = player.SongPaths();
  std::sort(recorded.begin(), recorded.end());
  EXPECT_EQ(recorded, copied);
  // The records also match the listed entries in number.
  EXPECT_EQ(recorded.size(), listed.size());
}

TEST_F(TransferSend, CancelAfterThePlayerWentStopsTheCopyAndCloses) {
  TTransferTab& tab = SendAndUnplugAfterTheFirstFile();
  // The Cancel click finds the player gone: the goodbye box shows, no worker stays occupied and
  // the window closes.
  tab.TransferSendToPlayerBClick();
  EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{"Vudi Dor is offline,Goodbye!!"});
  EXPECT_FALSE(run_->session.Workers().AnyOccupied());
  EXPECT_EQ(run_->session.Devices(), nullptr) << "the window closed";
  app_.machine().plugIn('F');
}

TEST_F(TransferSend, ADiskFullEndKeepsTheEarlierFiles) {
  // 4 KiB fits beside the room the player keeps; 64 KiB does not.
  sim::WriteHostFile(app_.machine().hostPath('D', "a small.mp3"), std::string(4096, 'a'));
  sim::WriteHostFile(app_.machine().hostPath('D', "b large.mp3"), std::string(65536, 'b'));
  TTransferTab& tab = Start();
  // Free space on F is pinned at 8192 bytes above 1'994'108: room for the 4096-byte file but not
  // for the 65536-byte one.
  platform::setFreeSpaceOverride('F', 1'994'108 + 8192);
  apptest::BrowseTo(tab, "D:\\");
  apptest::SelectEntries(*tab.TransferFileListBox, {"a small.mp3", "b large.mp3"});
  Send(tab);
  // Cleared right after the job, before any expectation is checked.
  platform::setFreeSpaceOverride('F', std::nullopt);

  EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{"Not enough free disk space!!"});
  EXPECT_FALSE(fs::exists(PlayerHost("MYMUSIC/ZQ/b large.mp3")));
  End();
  apptest::PlayerReadBack player;
  // Only the small file has a record, under its short upper-case name.
  EXPECT_EQ(player.SongPaths(), std::vector<std::string>{"ZQ\\ASMALL~1.MP3"});
}

TEST_F(TransferSend, VoiceRecordingsGoToTheVoiceListAndNeverToTheChosenCollection) {
  // The .voc file is written as plain bytes, with no tags.
  sim::WriteHostFile(app_.machine().hostPath('D', "memo.voc"), std::string(2048, 'v'));
  AddTrack("", "song.mp3", "Song");
  TTransferTab& tab = Start();
  // The new collection sits at position 2, the item that both dialog answers below select.
  ASSERT_EQ(run_->form->MyColTabSheet->AddCollection("Road"), 2);
  apptest::BrowseTo(tab, "D:\\");
  // The mask lets the .voc file show beside the mp3.
  tab.TransferFileListBox->SetMask("*.MP3;*.VOC");
  // Checked, the box makes a send ask the lists dialog for the collection.
  tab.ckbAddToCollection->setChecked(true);
  // The lists dialog: "Cancel" stops the command, "Ok" takes the chosen collection.
  for (const bool stop : {true, false}) {
    run_->prompts.onDialog = [stop](QDialog& dialog) {
      auto& lists = dynamic_cast<TListsForm&>(dialog);
      lists.LstView->setCurrentItem(lists.LstView->topLevelItem(2));
      if (stop) {
        lists.StopBClick();
      } else {
        lists.OkBClick();
      }
      return lists.result();
    };
    apptest::SelectEntries(*tab.TransferFileListBox, {"memo.voc", "song.mp3"});
    Send(tab);
  }
  // The page of the entry under the focus is shown.
  EXPECT_EQ(tab.TransferDevPageControl->currentWidget(), tab.TransferDevVocTabSheet);
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevVocListBox), std::vector<std::string>{"F:\\MYMUSIC\\DVR\\memo.voc"});
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevMusicListBox), std::vector<std::string>{"F:\\MYMUSIC\\ZQ\\song.mp3"});
  EXPECT_EQ(run_->prompts.asked, (std::vector<std::string>{"ListsForm", "ListsForm"}));
  EXPECT_TRUE(run_->boxes.Texts().empty());
  End();
  apptest::PlayerReadBack player;
  EXPECT_EQ(player.SongPaths(), (std::vector<std::string>{"DVR\\MEMO.VOC", "ZQ\\SONG.MP3"}));
  // Collection 2 holds only the song's id 1; the voice recording's id 0 is in the DVR list alone.
  EXPECT_EQ(player.Ids(TListKind::kMyCol, 2), std::vector<int>{1});
  EXPECT_EQ(player.Ids(TListKind::kDvr, 0), std::vector<int>{0});
}

TEST_F(TransferSend, FilesBeyondTheSongLimitStayAndAreNamed) {
  // SetUp added F with no limit; it is added again with a limit of 2 before Start makes it the
  // player in use.
  profile_.songLimit = 2;
  app_.machine().addPlayer('F', profile_);
  AddTrack("", "one.mp3", "One");
  AddTrack("", "two.mp3", "Two");
  AddTrack("", "three.mp3", "Three");
  TTransferTab& tab = Start();
  apptest::BrowseTo(tab, "D:\\");
  tab.TransferFileListBox->selectAll();
  Send(tab);

  // Only two.mp3 is told, by its path on the player: its copy is there but it has no record, as
  // the titles One and Three show.
  EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{"F:\\MYMUSIC\\ZQ\\two.mp3:File error!!!"});
  EXPECT_TRUE(fs::exists(PlayerHost("MYMUSIC/ZQ/two.mp3")));
  End();
  apptest::PlayerReadBack player;
  EXPECT_EQ(player.AllTitles(), (std::vector<std::string>{"One", "Three"}));
}


// The player unplugged while a send runs: the job ends in the player-gone
// routine, not as a copy error. The file copied before is whole on the
// player but not in its database, which could not be saved: Rebuild
// Database finds it.
TEST_F(TransferSend, APlayerUnpluggedDuringASendEndsAsAGonePlayer) {
  SendAndUnplugAfterTheFirstFile();
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{"Vudi Dor is offline,Goodbye!!"});
  EXPECT_EQ(run_->session.Devices(), nullptr) << "the window closed";
  End();
  app_.machine().plugIn('F');
  // The copy is whole byte for byte, yet the database read back holds no title.
  EXPECT_EQ(sim::ReadHostFile(PlayerHost("MYMUSIC/ZQ/a.mp3")),
            sim::ReadHostFile(app_.machine().hostPath('D', "MUSIC/a.mp3")));
  EXPECT_TRUE(apptest::PlayerReadBack().AllTitles().empty());

  MainWindowRun rebuild;
  ASSERT_EQ(rebuild.Start(), TStartupState::Running);
  // Every box the rebuild shows is answered OK.
  rebuild.boxes.SetRule([](const apptest::TShownBox&) { return platform::kIdOk; });
  rebuild.form->SyncBClick();
  // SyncB starts Rebuild Database; the wait ends once no job runs.
  ASSERT_TRUE(apptest::ProcessEventsUntil([&rebuild] { return rebuild.form->RunningJob() == TJob::None; }));
  // The window is destroyed before the session closes, and only then are the databases read back.
  rebuild.form.reset();
  rebuild.session.Close();
  EXPECT_EQ(apptest::PlayerReadBack().AllTitles(), std::vector<std::string>{"a.mp3"});
}

// A save that fails with the player still there is told; the window goes on.
TEST_F(TransferSend, ASaveThatFailsWithThePlayerThereIsTold) {
  AddTrack("MUSIC", "a.mp3", "a.mp3");
  TTransferTab& tab = Start();
  apptest::BrowseTo(tab, "D:\\MUSIC\\");
  tab.TransferFileListBox->selectAll();
  // With ZQ.GDD blocked, the database save fails while F is still plugged in.
  app_.BlockFile('F', "MYMUSIC\\DB\\ZQ.GDD");
  Send(tab);
  EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{"Saving fail!!!"});
  // The window stays open, idle and ready for another send, and the copied entry stays listed.
  EXPECT_NE(run_->session.Devices(), nullptr);
  EXPECT_EQ(run_->form->RunningJob(), TJob::None);
  EXPECT_TRUE(tab.TransferSendToPlayerB->isEnabled());
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevMusicListBox), std::vector<std::string>{"F:\\MYMUSIC\\ZQ\\a.mp3"});
  End();
  app_.UnblockFile('F', "MYMUSIC\\DB\\ZQ.GDD");
}

// The player gone while the lists dialog is open (its in-place rename met
// it): the send stops there.
TEST_F(TransferSend, APlayerGoneWhileTheListsDialogIsOpenStopsTheSend) {
  AddTrack("MUSIC", "a.mp3", "a.mp3");
  TTransferTab& tab = Start();
  ASSERT_EQ(run_->form->MyColTabSheet->AddCollection("Road"), 2);
  apptest::BrowseTo(tab, "D:\\MUSIC\\");
  tab.TransferFileListBox->selectAll();
  tab.ckbAddToCollection->setChecked(true);
  // Inside the dialog F is unplugged, then a rename in place, a click on the item and Ok follow,
  // as a user would do them.
  run_->prompts.onDialog = [this](QDialog& dialog) {
    auto& lists = dynamic_cast<TListsForm&>(dialog);
    EXPECT_TRUE(apptest::ShowActive(lists));
    app_.machine().unplug('F');
    apptest::RenameInPlace(*lists.LstView, *lists.LstView->topLevelItem(2), "Gone");
    apptest::ClickItem(*lists.LstView, *lists.LstView->topLevelItem(2));
    lists.OkBClick();
    return lists.result();
  };
  tab.TransferSendToPlayerBClick();
  EXPECT_EQ(run_->boxes.Texts(), std::vector<std::string>{"Vudi Dor is offline,Goodbye!!"});
  // The send stopped at the dialog: no worker is occupied and the window is closed.
  EXPECT_FALSE(run_->session.Workers().AnyOccupied());
  EXPECT_EQ(run_->session.Devices(), nullptr) << "the window closed";
  app_.machine().plugIn('F');
}

}  // namespace
