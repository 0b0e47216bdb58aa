// Files dropped on the main window: audio files and play lists go to the
// player at once, a play list as a new collection of its name; the lists
// dialog picks the collection of loose audio files.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/forms/dialogs/ListsForm.h"
#include "platform/File.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/PlayerReadBack.h"
#include "tests/app/support/TransferSteps.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;
using Texts = std::vector<std::string>;

class TransferDrop : public testing::Test {
 protected:
  void SetUp() override {
    LUMIVOX_REQUIRE_TRACK_TOOLS();
    app_.machine().addDrive('D', "DATA", false);
  }

  TTransferTab& Start(std::uint16_t songLimit = 0) {
    sim::ProfileOptions profile;
    profile.songLimit = songLimit;
    app_.machine().addPlayer('F', profile);
    sim::MakePlayerInUse('F');
    run_.emplace();
    EXPECT_EQ(run_->Start(), TStartupState::Running);
    run_->form->show();
    return *run_->form->TransferTabSheet;
  }
  void AddTrack(const std::string& name) { app_.machine().addTrack('D', "MUSIC", name, {sim::Titled(name), {}}); }
  void WriteFile(const std::string& relative, const std::string& text) {
    const fs::path host = app_.machine().hostPath('D', relative);
    fs::create_directories(host.parent_path());
    sim::WriteHostFile(host, text);
  }
  // The lists dialog answered: a collection by its shown position, "No"
  // (-1), or "Cancel" (nullopt).
  void AnswerLists(std::optional<int> position) {
    run_->prompts.onDialog = [position](QDialog& dialog) {
      auto& lists = dynamic_cast<TListsForm&>(dialog);
      if (!position) {
        lists.StopBClick();
      } else if (*position < 0) {
        lists.CancelBClick();
      } else {
        lists.LstView->setCurrentItem(lists.LstView->topLevelItem(*position));
        lists.OkBClick();
      }
      return lists.result();
    };
  }
  void Drop(TTransferTab& tab, const Texts& paths) {
    tab.DropFiles(paths);
    ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  }

  AppMachine app_;
  std::optional<MainWindowRun> run_;
};

TEST_F(TransferDrop, AudioFilesGoToTheCollectionOfTheListsDialog) {
  AddTrack("a.mp3");
  AddTrack("b.mp3");
  WriteFile("MUSIC/notes.txt", "not music");
  TTransferTab& tab = Start();
  ASSERT_EQ(run_->form->MyColTabSheet->AddCollection("Road"), 2);
  // "Cancel" leaves the dropped files in the list, unsent.
  AnswerLists(std::nullopt);
  Drop(tab, {"D:\\MUSIC\\a.mp3", "D:\\MUSIC\\notes.txt", "D:\\MUSIC\\b.mp3"});
  EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), (Texts{"a.mp3", "b.mp3"}));
  EXPECT_EQ(tab.TransferDevMusicListBox->count(), 0);

  AnswerLists(2);
  Drop(tab, {"D:\\MUSIC\\a.mp3", "D:\\MUSIC\\notes.txt", "D:\\MUSIC\\b.mp3"});
  EXPECT_TRUE(run_->boxes.Texts().empty());
  EXPECT_EQ(tab.TransferFileListBox->count(), 0);
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevMusicListBox),
            (Texts{"F:\\MYMUSIC\\ZQ\\b.mp3", "F:\\MYMUSIC\\ZQ\\a.mp3"}));
  run_.reset();
  apptest::PlayerReadBack player;
  EXPECT_EQ(player.AllTitles(), (Texts{"a.mp3", "b.mp3"}));
  EXPECT_EQ(player.Ids(TListKind::kMyCol, 2), (std::vector<int>{0, 1}));
}

// Files dropped on the window are taken once the drop is over: the lists
// dialog's event loop must not run while the drag is still open.
TEST_F(TransferDrop, FilesDroppedOnTheWindowAreTakenOnceTheDropIsOver) {
  AddTrack("a.mp3");
  TTransferTab& tab = Start();
  bool dropping = false;
  std::vector<bool> askedWhileDropping;
  run_->prompts.onDialog = [&](QDialog& dialog) {
    askedWhileDropping.push_back(dropping);
    auto& lists = dynamic_cast<TListsForm&>(dialog);
    lists.CancelBClick();
    return lists.result();
  };
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(app_.machine().hostPath('D', "MUSIC/a.mp3")))});
  // A drag enters the window before it drops there.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(run_->form.get(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  dropping = true;
  QApplication::sendEvent(run_->form.get(), &drop);
  dropping = false;
  EXPECT_TRUE(drop.isAccepted());

  ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return !askedWhileDropping.empty(); }));
  ASSERT_TRUE(apptest::WaitForFileOp(run_->session));
  EXPECT_EQ(askedWhileDropping, std::vector<bool>{false});
  EXPECT_EQ(apptest::ListTexts(*tab.TransferDevMusicListBox), Texts{"F:\\MYMUSIC\\ZQ\\a.mp3"});
  EXPECT_TRUE(run_->boxes.Texts().empty());
}

TEST_F(TransferDrop, APlayListBecomesACollectionOfItsName) {
  AddTrack("a.mp3");
  AddTrack("b.mp3");
  AddTrack("c.mp3");
  // Relative and absolute entries, a missing one, one of another kind.
  WriteFile("LISTS/Road trip.m3u", "#EXTM3U\r\n..\\MUSIC\\a.mp3\r\nD:\\MUSIC\\b.mp3\r\nmissing.mp3\r\nnotes.txt\r\n"
                                   "..\\MUSIC\\c.mp3\r\n");
  TTransferTab& tab = Start(3);
  Drop(tab, {"D:\\LISTS\\Road trip.m3u"});
  // The table holds three entries: the third, missing, is not sent.
  EXPECT_TRUE(run_->prompts.asked.empty());
  EXPECT_TRUE(run_->boxes.Texts().empty());
  const QTreeWidget& collections = *run_->form->MyColTabSheet->LstView;
  ASSERT_EQ(collections.topLevelItemCount(), 3);
  EXPECT_EQ(collections.currentItem(), collections.topLevelItem(2));
  run_.reset();
  apptest::PlayerReadBack player;
  EXPECT_EQ(player.CollectionNames(), (Texts{"Fm Recorded", "Recorded Songs", "Road trip"}));
  EXPECT_EQ(player.Titles(TListKind::kMyCol, 2), (Texts{"a.mp3", "b.mp3"}));
}

TEST_F(TransferDrop, APlayListOfMissingFilesStillMakesItsCollection) {
  WriteFile("gone.m3u", "C:\\nowhere\\x.mp3\r\nC:\\nowhere\\y.mp3\r\n");
  TTransferTab& tab = Start();
  Drop(tab, {"D:\\gone.m3u"});
  EXPECT_EQ(run_->boxes.Texts(), Texts{"The selected files do not exist!!"});
  EXPECT_EQ(tab.TransferDevMusicListBox->count(), 0);
  run_.reset();
  apptest::PlayerReadBack player;
  EXPECT_EQ(player.CollectionNames(), (Texts{"Fm Recorded", "Recorded Songs", "gone"}));
  EXPECT_TRUE(player.AllTitles().empty());
}

TEST_F(TransferDrop, WhatCannotBeTakenIsToldOrSkipped) {
  AddTrack("a.mp3");
  WriteFile("list.m3u", "MUSIC\\a.mp3\r\n");
  WriteFile("held.m3u", "MUSIC\\a.mp3\r\n");
  // A song limit of 2 makes MyCol.lst full with its two fixed names.
  TTransferTab& tab = Start(2);
  // Another program holds this play list: it cannot be read.
  const platform::File held = platform::File::open("D:\\held.m3u", platform::kAccessRead, platform::kShareNone,
                                                   platform::Disposition::OpenExisting);
  ASSERT_TRUE(held.isOpen());
  Drop(tab, {"D:\\gone.mp3", "D:\\held.m3u", "D:\\list.m3u"});
  EXPECT_EQ(run_->boxes.Texts(), (Texts{"D:\\gone.mp3:File error!!!", "Saving fail!!!"}));
  EXPECT_TRUE(run_->prompts.asked.empty());
  EXPECT_EQ(tab.TransferFileListBox->count(), 0);
  EXPECT_EQ(run_->form->MyColTabSheet->LstView->topLevelItemCount(), 2);
}

TEST_F(TransferDrop, ADropWhileAWorkerRunsIsIgnored) {
  AddTrack("a.mp3");
  TTransferTab& tab = Start();
  apptest::BrowseTo(tab, "D:\\MUSIC\\");
  const Texts pattern = {"D:\\*.MP3"};
  run_->session.Workers().FileOp.Put(TFileOpThread::Create(run_->form->Window(), pattern, nullptr, 1, false));
  tab.DropFiles({"D:\\MUSIC\\a.mp3"});
  EXPECT_TRUE(run_->prompts.asked.empty());
  EXPECT_EQ(apptest::ListTexts(*tab.TransferFileListBox), Texts{"a.mp3"});
  run_->session.Workers().FileOp.Free();
}

}  // namespace
