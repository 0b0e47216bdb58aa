// The main window's one job state and the player-gone routine: what a
// running job shows and holds back, and how every worker is stopped when
// the player is gone.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/core/WindowMessages.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;

// Every test starts with a player on F that is marked in use, plus a drive P labelled PC that
// serves as the source of copies.
class JobState : public testing::Test {
 protected:
  JobState() {
    app_.machine().addPlayer('F');
    app_.machine().addDrive('P', "PC", false);
    sim::MakePlayerInUse('F');
  }
  // The captions of the four job buttons: Find, Send To Player, Back To Pc, Rebuild Database.
  static std::vector<std::string> JobCaptions(TMeridaneForm& form) {
    // The order matches the caption rows of the first test below, so the two vectors are compared
    // position by position.
    std::vector<std::string> captions;
    for (QPushButton* button : {form.TransferTabSheet->TransferFindB, form.TransferTabSheet->TransferSendToPlayerB,
                                form.TransferTabSheet->TransferBackToPcB, form.SyncB}) {
      captions.push_back(button->text().toStdString());
    }
    return captions;
  }

  AppMachine app_;
};

// Each row starts one job. Only that job's button must read Cancel, and the language box must be
// disabled. FormShow applies the caption table again and must not overwrite the Cancel. EndJob
// must bring back the idle captions and enable the box again.
TEST_F(JobState, TheRunningJobsButtonShowsCancelEvenWhenCaptionsAreAppliedAgain) {
  struct Row {
    TJob job;
    std::vector<std::string> captions;
  };
  const Row rows[] = {
      {TJob::Find, {"Cancel", "Send To Player", "Back To Pc", "Rebuild Database"}},
      {TJob::Send, {"Find", "Cancel", "Back To Pc", "Rebuild Database"}},
      {TJob::BackToPc, {"Find", "Send To Player", "Cancel", "Rebuild Database"}},
      {TJob::Rebuild, {"Find", "Send To Player", "Back To Pc", "Cancel"}},
  };
  // The design captions that every button shows while no job runs; they are also checked before
  // the first row.
  const std::vector<std::string> idle = {"Find", "Send To Player", "Back To Pc", "Rebuild Database"};
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  EXPECT_EQ(JobCaptions(form), idle);
  // The rows run one after another in the same window, so each EndJob must fully undo its StartJob
  // before the next row starts.
  for (const Row& row : rows) {
    form.StartJob(row.job);
    EXPECT_EQ(form.RunningJob(), row.job);
    EXPECT_FALSE(form.cbxSelectLanguage->isEnabled());
    form.FormShow();  // the table's captions applied again
    EXPECT_EQ(JobCaptions(form), row.captions);
    form.EndJob();
    EXPECT_EQ(JobCaptions(form), idle);
    EXPECT_TRUE(form.cbxSelectLanguage->isEnabled());
  }
}

// Both language files set the FWB caption and the rebuild button's normal caption to a text that
// names the language. Alpha is active at start, so Alpha is current at index 0.
TEST_F(JobState, ALanguageSwitchDuringAJobIsAppliedAfterIt) {
  for (const char* name : {"Alpha", "Beta"}) {
    app_.WriteProgramFile(std::string(name) + ".MLF",
                          std::string("[MERIDANEFORM]\r\nFWB=") + name + "\r\n[MERIDANEFORM_STR]\r\nSyncBNrm=Rebuild " +
                              name + "\r\n");
  }
  app_.SetProductValue("ActiveLanguage", "Alpha");
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMeridaneForm& form = *run.form;
  ASSERT_EQ(form.FWB->text(), "Alpha");
  // With the Send job running, the switch message below must be held back and not applied.
  form.StartJob(TJob::Send);
  platform::postMessage(form.Window(), kWmSwitchLanguage, 0, kLanguageSwitchKey);
  apptest::ProcessEventsFor(300);
  // After 300 ms of handled events the caption and the current index are unchanged, which shows
  // the switch was deferred rather than dropped or applied.
  EXPECT_EQ(form.FWB->text(), "Alpha");
  EXPECT_EQ(run.session.Languages()->Current(), 0);

  form.EndJob();
  // The switch that waited runs after the handler that ended the job.
  EXPECT_EQ(form.FWB->text(), "Alpha");
  // The deferred switch takes the next language, Beta. Its rebuild caption is checked too, so the
  // whole file was applied and not just FWB.
  EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return form.FWB->text() == "Beta"; }));
  EXPECT_EQ(form.SyncB->text(), "Rebuild Beta");
}

// Two 5000-byte songs on P go to the player's ZQ folder through a file-op worker that is given the
// window and the target list. Once the first copy is done, the player is pulled. CheckDevice must
// report it gone, show only the offline goodbye box, free every worker slot, end the job, clear
// the targets and close the window.
TEST_F(JobState, PlayerGoneStopsACopyWaitingForItsAcknowledgementAndCloses) {
  sim::WriteHostFile(app_.machine().hostRoot('P') + "/a.mp3", std::string(5000, 'a'));
  sim::WriteHostFile(app_.machine().hostRoot('P') + "/b.mp3", std::string(5000, 'b'));
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TJobState& job = run.session.Job();
  job.Sources = {"P:\\a.mp3", "P:\\b.mp3"};
  job.Targets = {"F:\\MYMUSIC\\ZQ\\a.mp3", "F:\\MYMUSIC\\ZQ\\b.mp3"};
  // The worker holds a pointer to job.Targets, which is why the test can check afterwards that the
  // player-gone routine emptied that vector.
  run.session.Workers().FileOp.Put(TFileOpThread::Create(run.form->Window(), job.Sources, &job.Targets, 2, false));
  run.session.Workers().FileOp->Resume();
  run.form->StartJob(TJob::Send);
  // No message is handled: after the first file the worker waits for its acknowledgement.
  while (run.session.Workers().FileOp->CopiedCount.load() < 1) std::this_thread::yield();
  app_.machine().unplug('F');

  EXPECT_FALSE(run.form->CheckDevice());
  EXPECT_EQ(run.boxes.Texts(), std::vector<std::string>{"Vudi Dor is offline,Goodbye!!"});
  EXPECT_FALSE(run.session.Workers().AnyOccupied());
  EXPECT_EQ(run.form->RunningJob(), TJob::None);
  // Clearing the targets means none of the two planned player files is left recorded for the job.
  EXPECT_TRUE(job.Targets.empty());
  EXPECT_EQ(run.session.Devices(), nullptr) << "the window closed";
  app_.machine().plugIn('F');
}

// All three worker slots (file op, database rebuild, PIM rebuild) are filled without resuming any
// worker. PlayerGone must still empty each one and drop the device manager.
TEST_F(JobState, EveryWorkerIsStoppedWhenThePlayerIsGone) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TWorkerSlots& workers = run.session.Workers();
  const std::vector<std::string> wildcard = {"P:\\*.MP3"};
  workers.FileOp.Put(TFileOpThread::Create(run.form->Window(), wildcard, nullptr, 1, false));
  // The rebuild workers are given no window, so none of them posts anything to the form during the
  // test.
  workers.DbRebuild.Put(TZqdbThread::Create(nullptr, platform::kNoWindow));
  workers.PimRebuild.Put(TZqPimThread::Create(platform::kNoWindow, std::nullopt));
  // While the player is present, CheckDevice returns true and leaves the workers in place; only
  // after the unplug does the routine run.
  EXPECT_TRUE(run.form->CheckDevice()) << "the player is there";
  app_.machine().unplug('F');
  run.form->PlayerGone();
  EXPECT_FALSE(workers.AnyOccupied());
  EXPECT_EQ(run.session.Devices(), nullptr);
  app_.machine().plugIn('F');
}

}  // namespace
