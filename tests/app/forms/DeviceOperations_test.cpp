// The main window's device operations on a simulated player: the firmware
// image, the start-up picture and the rebuild, with the boxes they show and
// what they leave on the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <QImage>

#include "app/forms/dialogs/ProgressForm.h"
#include "platform/Bmp.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "player/device/ZqDevManager.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;

// The player folder holding the song database, the firmware image and the start-up picture; DbHost
// maps names in it to host paths.
constexpr const char* kDbFolder = "MYMUSIC\\DB";

// The files of a host folder with their bytes.
std::map<std::string, std::string> Files(const std::string& hostFolder) {
  // Maps each regular file's name to its whole contents. Subfolders are neither listed nor
  // entered. The map is used to compare a folder before and after a command.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(hostFolder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = sim::ReadHostFile(entry.path());
  }
  return files;
}

// Answers the progress dialog as a user who waits: its own copy runs to the
// end, tick by tick.
int RunProgressDialog(QDialog& dialog) {
  // Throws std::bad_cast, failing the test, if a dialog other than the progress form is answered.
  auto& progress = dynamic_cast<TProgressForm&>(dialog);
  progress.FormActivate();
  // FormActivate starts the dialog's job, then the timer is ticked until JobOver. The cap of 100
  // ticks makes a job that never ends fail its checks instead of hanging. Accepted is returned in
  // either case.
  for (int ticks = 0; !progress.JobOver() && ticks < 100; ++ticks) progress.TimerTick();
  return QDialog::Accepted;
}

// The songs a new device manager finds in the player's saved song database
// (no other manager may hold the player's files then).
int SavedSongCount() {
  // A fresh manager reads whatever was saved to the player. The callers first reset the form and
  // close the session. A database that is not ready gives -1, which stays distinct from an empty
  // one's 0.
  TZqdev_manager devices;
  TZqDbM* const songs = devices.GetDevice(0)->GetDbM();
  return songs->IsReady() ? songs->GetSongDb()->GetRecordCount() : -1;
}

class DeviceOperations : public testing::Test {
 protected:
  // The profile reaches the player so subclasses such as StartupPicture can change it. Drive F is
  // the player and drive P the PC. Everything is set up in the constructor, before any test body
  // calls Start.
  explicit DeviceOperations(const sim::ProfileOptions& profile = {}) {
    app_.machine().addPlayer('F', profile);
    app_.machine().addDrive('P', "PC", false);
    sim::MakePlayerInUse('F');
  }

  std::string DbHost(const std::string& name = {}) {
    // An empty name gives the folder itself; otherwise the name is joined with a backslash. For
    // example, "zqfw.BIN" maps to the host path of MYMUSIC\DB\zqfw.BIN.
    return app_.machine().hostPath('F', std::string(kDbFolder) + (name.empty() ? "" : "\\" + name));
  }
  // PC files are made directly on the host, under P's root, joined with '/'.
  std::string PcHost(const std::string& name) { return app_.machine().hostRoot('P') + "/" + name; }
  // The chooser answered with the file.
  static void Choose(MainWindowRun& run, const std::string& file) {
    // Fills both Files and FileName with the one path, and returns true as if the user had pressed
    // OK.
    run.prompts.onChooser = [file](TFileChooser& chooser) {
      chooser.Files = {file};
      chooser.FileName = file;
      return true;
    };
  }

  AppMachine app_;
};

TEST_F(DeviceOperations, FirmwareChosenTwiceReplacesTheImageOnThePlayer) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  // A temporary file lies in the DB folder before either update. Each pass then checks that it is
  // gone.
  sim::WriteHostFile(DbHost("FWUPDATE.TMP"), "left by an update that did not end");
  // Each image is copied in its own pass. After each pass the player must hold exactly that
  // image's bytes, with no numbered copy of the image or of the temporary file left beside it.
  for (const std::string image : {"first image", "second image, longer than the first"}) {
    sim::WriteHostFile(PcHost("zqfw.BIN"), image);
    // A name from an earlier choice is preset. The check that follows expects the chooser to open
    // with an empty FileName.
    run.form->OpenDialog1->FileName = "P:\\earlier.bin";
    std::string proposed = "not asked";
    // Records the FileName the chooser was opened with, and answers only through Files.
    run.prompts.onChooser = [&proposed](TFileChooser& chooser) {
      proposed = chooser.FileName;
      chooser.Files = {"P:\\zqfw.BIN"};
      return true;
    };
    std::string label;
    bool totalShown = true;
    // Records the progress dialog's label and whether any part of its total-progress display is
    // visible, then runs its job to the end.
    run.prompts.onDialog = [&](QDialog& dialog) {
      auto& progress = dynamic_cast<TProgressForm&>(dialog);
      label = progress.TrackProgress->text().toStdString();
      totalShown = !progress.TotalProgress->isHidden() || !progress.TotalProgressBar->isHidden();
      return RunProgressDialog(dialog);
    };
    run.form->FWBClick();
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(label, "Firmware update progress");
    EXPECT_FALSE(totalShown);
    EXPECT_EQ(sim::ReadHostFile(DbHost("zqfw.BIN")), image);
    EXPECT_FALSE(fs::exists(DbHost("FWUPDATE.TMP")));
    EXPECT_FALSE(fs::exists(DbHost("FWUPDATE_0.TMP")));
    EXPECT_FALSE(fs::exists(DbHost("zqfw_0.BIN")));
  }
  // Each pass asks for the chooser and then the progress dialog; no box appears in either pass.
  EXPECT_EQ(run.prompts.asked, (std::vector<std::string>{"OpenDialog1", "ProgressForm", "OpenDialog1", "ProgressForm"}));
  EXPECT_TRUE(run.boxes.Shown().empty());
}

TEST_F(DeviceOperations, FirmwareOtherThanABinFileIsRefusedTouchingNothing) {
  sim::WriteHostFile(PcHost("ZQ.GDD"), "a song database");
  sim::WriteHostFile(PcHost("notes.txt"), "notes");
  sim::WriteHostFile(PcHost("fw.bin.txt"), "not an image");
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  const std::map<std::string, std::string> before = Files(DbHost());
  // Three PC files that are not plain .bin images, including one whose name merely contains
  // ".bin", and the player's own database file. Each one gets the same refusal box, no progress
  // dialog, and no change in the DB folder.
  for (const char* file : {"P:\\ZQ.GDD", "P:\\notes.txt", "P:\\fw.bin.txt", "F:\\MYMUSIC\\DB\\ZQ.GDD"}) {
    Choose(run, file);
    run.form->FWBClick();
  }
  EXPECT_EQ(run.boxes.Texts(), std::vector<std::string>(4, "Invalid firmware file!!"));
  EXPECT_EQ(Files(DbHost()), before);
  EXPECT_EQ(run.prompts.asked, std::vector<std::string>(4, "OpenDialog1"));
}

TEST_F(DeviceOperations, FailedFirmwareCopyKeepsTheOldImageAndLeavesNoCopy) {
  sim::WriteHostFile(DbHost("zqfw.bin"), "the old image");
  // The 3000-byte image is twice the 1500-byte limit set below, so the copy cannot finish.
  sim::WriteHostFile(PcHost("zqfw.bin"), std::string(3000, 'n'));
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  Choose(run, "P:\\zqfw.bin");
  run.prompts.onDialog = RunProgressDialog;
  // No file may grow past 1500 bytes: the copy's second block is written short.
  const std::string shown = sim::RunWithFileSizeLimit(1500, [&run] {
    run.form->FWBClick();
    // The box texts are collected inside the lambda, while the size limit still holds. Joining
    // them with "|" makes the comparison see exactly one box.
    std::string texts;
    for (const std::string& text : run.boxes.Texts()) texts += text + "|";
    return texts;
  });
  EXPECT_EQ(shown, "Error copying file|");
  // The player's own image, with the same lowercase name, keeps its old bytes.
  EXPECT_EQ(sim::ReadHostFile(DbHost("zqfw.bin")), "the old image");
  EXPECT_FALSE(fs::exists(DbHost("FWUPDATE.TMP")));
}

class StartupPicture : public DeviceOperations {
 protected:
  // 32 by 16, the size that both fits.bmp and the refusal text use.
  static sim::ProfileOptions SmallPicture() {
    sim::ProfileOptions profile;
    profile.pictureWidth = 32;
    profile.pictureHeight = 16;
    return profile;
  }
  StartupPicture() : DeviceOperations(SmallPicture()) {}
};

TEST_F(StartupPicture, EachAnswerOfThePlayerIsToldAsTheUserNeedsIt) {
  // A monochrome picture of exactly the player's size, saved onto drive P through the platform's
  // BMP writer.
  const platform::Bitmap fits(32, 16, platform::Bitmap::Depth::Monochrome, platform::kBlack);
  ASSERT_EQ(platform::saveMonochromeBmp(fits, "P:\\fits.bmp"), platform::kErrorSuccess);
  // The right size, but saved by Qt as a 24-bit colour BMP, so it is refused for its format.
  QImage colour(32, 16, QImage::Format_RGB888);
  colour.fill(Qt::white);
  ASSERT_TRUE(colour.save(QString::fromStdString(PcHost("colour.bmp")), "BMP"));
  struct Row {
    const char* name;
    const char* file;
    bool pictureIsAFolder;  // the player's MyPic.bmp cannot be written
    bool unplug;            // the player goes while the user chooses
    std::vector<std::string> boxes;
    bool closed;
  };
  const Row rows[] = {
      {"24-bit picture of the right size", "P:\\colour.bmp", false, false,
       {"The picture supported by Vudi Dor should be Bitmap format that is monochrome and sized of 32*16"}, false},
      {"missing file", "P:\\none.bmp", false, false, {"P:\\none.bmpdoes not exist!!"}, false},
      {"written", "P:\\fits.bmp", false, false, {}, false},
      {"player's picture not writable", "P:\\fits.bmp", true, false, {"Saving fail!!!"}, false},
      {"player gone", "P:\\fits.bmp", false, true, {"Vudi Dor is offline,Goodbye!!"}, true},
  };
  for (const Row& row : rows) {
    // Each row starts with no MyPic.bmp on the player. In the unwritable row, a folder takes that
    // name so the file cannot be written.
    fs::remove_all(DbHost("MyPic.bmp"));
    if (row.pictureIsAFolder) fs::create_directories(DbHost("MyPic.bmp"));
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running) << row.name;
    // Checks that the picture chooser is the one asked; in the player-gone row it unplugs the
    // player while the user is choosing.
    run.prompts.onChooser = [&](TFileChooser& chooser) {
      EXPECT_EQ(chooser.objectName(), "OpenPictureDialog1");
      if (row.unplug) app_.machine().unplug('F');
      chooser.Files = {row.file};
      return true;
    };
    run.form->StartPBClick();
    EXPECT_EQ(run.boxes.Texts(), row.boxes) << row.name;
    // Devices() is null only after the window has closed the session, which is expected only in
    // the player-gone row.
    EXPECT_EQ(run.session.Devices() == nullptr, row.closed) << row.name;
    // The player is plugged back before its picture file is read.
    if (row.unplug) app_.machine().plugIn('F');
    // Written means a regular file equal byte for byte to fits.bmp. That must hold exactly in the
    // rows that show no box.
    const bool written = fs::is_regular_file(DbHost("MyPic.bmp")) &&
                         sim::ReadHostFile(DbHost("MyPic.bmp")) == sim::ReadHostFile(PcHost("fits.bmp"));
    EXPECT_EQ(written, row.boxes.empty()) << row.name;
  }
}

class Rebuild : public DeviceOperations {
 protected:
  Rebuild() {
    // Without the track tools no tracks are added; the tests that need tracks skip themselves
    // through LUMIVOX_REQUIRE_TRACK_TOOLS.
    if (!sim::HaveTrackTools()) return;
    for (const char* name : {"One.mp3", "Two.mp3", "Three.mp3"}) app_.machine().addTrack('F', "MYMUSIC\\ZQ", name);
  }
  // OK to the warning; every other box answered by its default.
  static void AnswerOk(MainWindowRun& run) {
    run.boxes.SetRule([](const apptest::TShownBox&) { return platform::kIdOk; });
  }
};

TEST_F(Rebuild, RunsWithTheTabsDisabledAndEndsAskingForARestart) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  // A track the saved database does not know yet.
  app_.machine().addTrack('F', "MYMUSIC\\ZQ\\New", "Four.mp3");
  AnswerOk(run);
  TMeridaneForm& form = *run.form;
  // Shown first, as the user sees it: showing it later would fill the
  // Transfers tab from a database the worker is rebuilding.
  form.show();
  // After the warning is answered OK, the rebuild runs on a worker, and the checks below see the
  // window in its running state.
  form.SyncBClick();
  EXPECT_EQ(form.RunningJob(), TJob::Rebuild);
  EXPECT_EQ(form.SyncB->text(), "Cancel");
  EXPECT_TRUE(form.StaAni->isVisibleTo(&form));
  EXPECT_TRUE(form.StaAni->Active());
  EXPECT_EQ(form.ApStaBar->currentMessage(), "Now rebuild database!!");
  EXPECT_FALSE(form.FormPageControl->isEnabled());
  EXPECT_FALSE(form.FWB->isEnabled());
  EXPECT_FALSE(form.StartPB->isEnabled());
  EXPECT_FALSE(form.cbxSelectLanguage->isEnabled());
  // Closing is refused silently while the worker runs.
  EXPECT_FALSE(run.Close());
  // So far only the warning has been shown; refusing the close added no box.
  EXPECT_EQ(run.boxes.Texts(), std::vector<std::string>{"Rebuilding database may take a long time!!"});
  EXPECT_EQ(run.boxes.Shown()[0].type, platform::kMbOkCancel);

  // The worker's end reaches the window through the event loop, so events are processed until no
  // job is running.
  ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return form.RunningJob() == TJob::None; }));
  EXPECT_EQ(run.boxes.Texts(), (std::vector<std::string>{"Rebuilding database may take a long time!!",
                                                         "Please restart the Lumivox!!"}));
  EXPECT_EQ(form.SyncB->text(), "Rebuild Database");
  // The tabs stay disabled after the end, while the firmware button and the language box come
  // back.
  EXPECT_FALSE(form.FormPageControl->isEnabled());
  EXPECT_FALSE(form.StaAni->isVisibleTo(&form));
  EXPECT_TRUE(form.ApStaBar->currentMessage().isEmpty());
  EXPECT_TRUE(form.FWB->isEnabled());
  EXPECT_TRUE(form.cbxSelectLanguage->isEnabled());
  EXPECT_FALSE(run.session.Workers().DbRebuild);
  // The form is destroyed and the session closed first, because SavedSongCount needs the player's
  // files free of any other manager.
  run.form.reset();
  run.session.Close();
  EXPECT_EQ(SavedSongCount(), 4);
}

TEST_F(Rebuild, CancelledStillSavesAndAsksForARestart) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  AnswerOk(run);
  run.form->SyncBClick();
  run.form->SyncBClick();
  run.form->SyncBClick();  // told once or more, it stops once
  ASSERT_TRUE(apptest::ProcessEventsUntil([&] { return run.form->RunningJob() == TJob::None; }));
  EXPECT_EQ(run.boxes.Texts(), (std::vector<std::string>{"Rebuilding database may take a long time!!",
                                                         "Please restart the Lumivox!!"}));
  // The count held in memory when the cancelled rebuild ended; the saved database must hold the
  // same number.
  const int kept = run.session.Device()->GetDbM()->GetSongDb()->GetRecordCount();
  EXPECT_FALSE(run.form->FormPageControl->isEnabled());
  run.form.reset();
  run.session.Close();
  EXPECT_EQ(SavedSongCount(), kept);
}

TEST_F(Rebuild, NotWantedStartsNothing) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  // Cancel to the warning: no worker starts, the tabs stay enabled and the button keeps its
  // caption. This test needs no tracks.
  run.boxes.SetRule([](const apptest::TShownBox&) { return platform::kIdCancel; });
  run.form->SyncBClick();
  EXPECT_EQ(run.form->RunningJob(), TJob::None);
  EXPECT_FALSE(run.session.Workers().DbRebuild);
  EXPECT_TRUE(run.form->FormPageControl->isEnabled());
  EXPECT_EQ(run.form->SyncB->text(), "Rebuild Database");
}

TEST_F(Rebuild, CancelWhenThePlayerIsGoneStopsItAndCloses) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  struct Row {
    const char* name;
    bool endDuringTheBox;  // the box's own event loop lets the rebuild's end message in
  };
  for (const Row& row : {Row{"stopped after the box", false}, Row{"ended while the box showed", true}}) {
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running) << row.name;
    // In the second row, while the goodbye box shows, the rule processes events until the worker
    // is gone, so the rebuild ends inside the box.
    run.boxes.SetRule([&](const apptest::TShownBox& box) {
      if (row.endDuringTheBox && box.text == "Vudi Dor is offline,Goodbye!!") {
        EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return !run.session.Workers().DbRebuild; }));
      }
      return platform::kIdOk;
    });
    // The first click starts the rebuild; the second, made after the unplug, cancels it with the
    // player gone.
    run.form->SyncBClick();
    app_.machine().unplug('F');
    run.form->SyncBClick();
    // Index 1, because box 0 is the rebuild warning.
    EXPECT_EQ(run.boxes.Texts()[1], "Vudi Dor is offline,Goodbye!!") << row.name;
    EXPECT_FALSE(run.session.Workers().AnyOccupied()) << row.name;
    EXPECT_EQ(run.form->RunningJob(), TJob::None) << row.name;
    EXPECT_EQ(run.session.Devices(), nullptr) << row.name << ": the window closed";
    app_.machine().plugIn('F');
  }
}


// A rebuild whose database cannot be saved at its end says so and asks for
// no restart: the player gone ends in the player-gone routine, a failed
// save with the player there in "MSG_SAVING_FAIL".
TEST_F(Rebuild, AnEndThatCannotBeSavedIsToldInsteadOfTheRestart) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  struct Row {
    const char* name;
    bool unplug;  // else the song database's file is blocked
    std::string told;
  };
  for (const Row& row : {Row{"player gone", true, "Vudi Dor is offline,Goodbye!!"},
                         Row{"save failed", false, "Saving fail!!!"}}) {
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running) << row.name;
    AnswerOk(run);
    run.form->SyncBClick();
    // The end message waits for the event loop.
    if (row.unplug) {
      app_.machine().unplug('F');
    } else {
      // Blocking ZQ.GDD makes the final save fail while the player is still there.
      app_.BlockFile('F', "MYMUSIC\\DB\\ZQ.GDD");
    }
    ASSERT_TRUE(apptest::ProcessEventsUntil([&run] { return run.form->RunningJob() == TJob::None; })) << row.name;
    EXPECT_EQ(run.boxes.Texts(), (std::vector<std::string>{"Rebuilding database may take a long time!!", row.told}))
        << row.name;
    EXPECT_FALSE(run.session.Workers().AnyOccupied()) << row.name;
    // Only in the player-gone row does the window close its session.
    EXPECT_EQ(run.session.Devices() == nullptr, row.unplug) << row.name << ": the window closed";
    if (!row.unplug) {
      EXPECT_EQ(run.form->SyncB->text(), "Rebuild Database");
      // After a failed save, the button returns to its caption and the tabs stay disabled.
      EXPECT_FALSE(run.form->FormPageControl->isEnabled());
    }
    // The run is torn down before the player or the file is restored, so the next row starts from
    // a fresh window.
    run.form.reset();
    run.session.Close();
    if (row.unplug) {
      app_.machine().plugIn('F');
    } else {
      app_.UnblockFile('F', "MYMUSIC\\DB\\ZQ.GDD");
    }
  }
}

}  // namespace
