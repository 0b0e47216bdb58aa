// The Transfers tab's "Delete" of entries of the player's lists, read back
// from the player's files: a song's record and file go, an entry that names
// no record only leaves the list, and a gone player stops the command before
// anything is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/app/support/AppMachine.h"
#include "tests/app/support/PlayerReadBack.h"
#include "tests/app/support/TransferSteps.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::ListTexts;
using apptest::MainWindowRun;
using apptest::PlayerReadBack;
using apptest::SelectEntries;
using Texts = std::vector<std::string>;

constexpr const char* kAlpha = "F:\\MYMUSIC\\ZQ\\Alpha song.mp3";
constexpr const char* kBravo = "F:\\MYMUSIC\\ZQ\\Bravo song.mp3";
constexpr const char* kVoice = "F:\\MYMUSIC\\DVR\\VOICE001.MP3";

class TransferDelete : public testing::Test {
 protected:
  // Two songs and a voice recording; the window shown on the Transfers tab.
  TTransferTab& Start() {
    sim::Machine& machine = app_.machine();
    machine.addPlayer('F');
    machine.addTrack('F', "MYMUSIC\\ZQ", "Alpha song.mp3", sim::TrackTags{sim::Titled("Alpha"), std::nullopt});
    machine.addTrack('F', "MYMUSIC\\ZQ", "Bravo song.mp3", sim::TrackTags{sim::Titled("Bravo"), std::nullopt});
    machine.addTrack('F', "MYMUSIC\\DVR", "VOICE001.MP3");
    sim::MakePlayerInUse('F');
    run_.emplace();
    EXPECT_EQ(run_->Start(), TStartupState::Running);
    run_->form->show();
    return *run_->form->TransferTabSheet;
  }
  fs::path Host(const char* path) { return app_.machine().hostPath('F', std::string(path).substr(3)); }

  AppMachine app_;
  std::optional<MainWindowRun> run_;
};

TEST_F(TransferDelete, TakesRecordAndFileOfEachEntryAndAnEntryWithoutRecordFromTheListOnly) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TTransferTab& tab = Start();
  ASSERT_EQ(ListTexts(*tab.TransferDevMusicListBox), (Texts{kAlpha, kBravo}));

  tab.TransferDevPageControl->setCurrentWidget(tab.TransferDevVocTabSheet);
  SelectEntries(*tab.TransferDevVocListBox, {kVoice});
  ASSERT_TRUE(tab.TransferDevDelB->isEnabled());
  tab.TransferDevDelBClick();
  EXPECT_TRUE(ListTexts(*tab.TransferDevVocListBox).empty());
  EXPECT_FALSE(tab.TransferDevDelB->isEnabled());
  EXPECT_FALSE(fs::exists(Host(kVoice)));

  // Alpha's file was taken off the player behind Lumivox's back: its entry
  // names no record any more, so the entry alone goes.
  fs::remove(Host(kAlpha));
  tab.TransferDevPageControl->setCurrentWidget(tab.TransferDevMusicTabSheet);
  SelectEntries(*tab.TransferDevMusicListBox, {kAlpha, kBravo});
  tab.TransferDevDelB->click();
  EXPECT_TRUE(ListTexts(*tab.TransferDevMusicListBox).empty());
  EXPECT_FALSE(fs::exists(Host(kBravo)));
  EXPECT_TRUE(run_->boxes.Shown().empty());

  ASSERT_TRUE(run_->Close());
  PlayerReadBack player;
  ASSERT_TRUE(player.Ready());
  EXPECT_EQ(player.AllTitles(), Texts{"Alpha"});
  EXPECT_TRUE(player.Ids(TListKind::kDvr).empty());
}

TEST_F(TransferDelete, OnAGonePlayerOnlySaysGoodbye) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TTransferTab& tab = Start();
  SelectEntries(*tab.TransferDevMusicListBox, {kBravo});
  app_.machine().unplug('F');
  tab.TransferDevDelBClick();
  EXPECT_EQ(run_->boxes.Texts(), Texts{"Vudi Dor is offline,Goodbye!!"});
  EXPECT_FALSE(run_->form->isVisible());
  run_.reset();
  app_.machine().plugIn('F');
  EXPECT_TRUE(fs::exists(Host(kBravo)));
  PlayerReadBack player;
  ASSERT_TRUE(player.Ready());
  EXPECT_EQ(player.AllTitles().size(), 3u);
}

}  // namespace
