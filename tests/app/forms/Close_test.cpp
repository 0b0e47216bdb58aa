// Closing the main window: what keeps it open, and what it saves.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "tests/app/support/AppMachine.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;

// Player F is added with the given profile flags and made the player in use.
class Closing : public testing::Test {
 protected:
  Closing() {
    sim::ProfileOptions profile;
    profile.flags = 0x04;
    app_.machine().addPlayer('F', profile);
    sim::MakePlayerInUse('F');
  }
  // A note open in the editor with unsaved text.
  static void EditNote(TTextEditTab& tab) {
    // The tree owns the items it is given. The note counts as unsaved through OpenNote together
    // with the document's modified flag.
    auto* const root = new QTreeWidgetItem(tab.tvText, QStringList{"VudiDor"});
    tab.OpenNote = new QTreeWidgetItem(root, QStringList{"Shopping"});
    tab.rdText->setPlainText("milk\nbread");
    tab.rdText->document()->setModified(true);
  }

  AppMachine app_;
};

// Each worker slot is filled in turn, and each one alone blocks closing without showing a box.
// Free empties the slot, and only then does closing succeed.
TEST_F(Closing, IsRefusedSilentlyWhileAnyWorkerRuns) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  const std::vector<std::string> sources = {"F:\\*.MP3"};
  run.session.Workers().FileOp.Put(TFileOpThread::Create(run.form->Window(), sources, nullptr, 1, false));
  EXPECT_FALSE(run.Close());
  EXPECT_TRUE(run.form->isVisible());
  run.session.Workers().FileOp.Free();
  run.session.Workers().DbRebuild.Put(TZqdbThread::Create(nullptr, platform::kNoWindow));
  EXPECT_FALSE(run.Close());
  run.session.Workers().DbRebuild.Free();
  run.session.Workers().PimRebuild.Put(TZqPimThread::Create(platform::kNoWindow, std::nullopt));
  EXPECT_FALSE(run.Close());
  run.session.Workers().PimRebuild.Free();
  EXPECT_TRUE(run.boxes.Shown().empty());
  EXPECT_TRUE(run.Close());
}

TEST_F(Closing, AsksAboutAnUnsavedNote) {
  struct Row {
    int answer;
    bool unplugged;
    bool closes;
    const char* saved;  // the note's file afterwards
  };
  // Cancel keeps the window open. No closes without writing. Yes writes the note with CRLF line
  // ends. Yes with the player unplugged fails to save, shows Saving fail, and keeps the window
  // open.
  const Row rows[] = {
      {platform::kIdCancel, false, false, ""},
      {platform::kIdNo, false, true, ""},
      {platform::kIdYes, false, true, "milk\r\nbread\r\n"},
      {platform::kIdYes, true, false, ""},
  };
  for (const Row& row : rows) {
    const std::string note = app_.machine().hostPath('F', "MYMUSIC\\TEXT\\Shopping.txt");
    // Each row starts with no note file and its own run.
    std::filesystem::remove(note);
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running);
    EditNote(*run.form->TextEditTabSheet);
    // Only the Yes/No/Cancel question gets the row's answer; any other box is answered OK.
    run.boxes.SetRule([&row](const apptest::TShownBox& box) {
      return box.type == platform::kMbYesNoCancel ? row.answer : platform::kIdOk;
    });
    if (row.unplugged) app_.machine().unplug('F');
    EXPECT_EQ(run.Close(), row.closes) << row.answer;
    EXPECT_EQ(run.boxes.Shown()[0].text, "Save Changes to Shopping ??");
    EXPECT_EQ(run.boxes.Shown()[0].caption, "Lumivox");
    if (row.unplugged) {
      EXPECT_EQ(run.boxes.Texts().back(), "Saving fail!!!");
      app_.machine().plugIn('F');
    }
    EXPECT_EQ(sim::ReadHostFile(note), row.saved) << row.answer;
    // The devices are released only when the window actually closes.
    EXPECT_EQ(run.session.Devices() == nullptr, row.closes);
  }
}

TEST_F(Closing, SavesTheRememberedFoldersAndTheLanguage) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  // Shown first: the Transfers tab shows the last folder then, or C:\ when it is gone.
  run.form->show();
  // The pair is stored in lower case. The ini file must show it in upper case.
  run.session.RemPaths()->GetPathList() = {"e:\\=e:\\tunes\\"};
  run.session.LastFolder() = "E:\\TUNES\\NEW\\";
  ASSERT_TRUE(run.Close());
  // Closing frees the settings and empties the found records.
  EXPECT_EQ(run.session.Settings(), nullptr);
  EXPECT_TRUE(run.session.FindRecs().empty());
  const std::string ini = sim::ReadHostFile(app_.TempHost() + "/Lumivox.ini");
  EXPECT_NE(ini.find("[path]\r\nE:\\=E:\\TUNES\\\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("LAST_PATH=E:\\TUNES\\NEW\\\r\n"), std::string::npos) << ini;
  // No language was loaded in this run, and that is written as -1.
  EXPECT_NE(ini.find("LAST_LANGUAGE=-1\r\n"), std::string::npos) << ini;
}

}  // namespace
