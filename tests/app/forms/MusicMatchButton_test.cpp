// The mmjb button, which starts the outside music-library program.
#include <gtest/gtest.h>

#include "tests/app/support/AppMachine.h"
#include "tests/support/MarkerProgram.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;

// Every test starts with a player on F that is marked in use.
class MusicMatchButton : public testing::Test {
 protected:
  MusicMatchButton() {
    app_.machine().addPlayer('F');
    sim::MakePlayerInUse('F');
  }

  AppMachine app_;
};

// Without the outside program installed, the button is neither visible nor enabled.
TEST_F(MusicMatchButton, IsHiddenWithoutTheOutsideProgram) {
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  EXPECT_FALSE(run.form->mmjb->isVisibleTo(run.form.get()));
  EXPECT_FALSE(run.form->mmjb->isEnabled());
}

// The outside program's folder is installed and a marker program stands in for mmjb.exe. Start-up
// must copy the plug-in file into Plugins/RightClick. Clicking the button hides the window. Once
// released, the program's marker gives its pid, and the test waits until that process has ended.
TEST_F(MusicMatchButton, StartsTheProgramAndClosesTheWindow) {
  const std::string folder = app_.InstallMusicMatch();
  app_.WriteProgramFile("ZqRightClick.Dll", "the plug-in");
  const testsupport::MarkerProgram program(folder + "/mmjb.exe");
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  EXPECT_EQ(sim::ReadHostFile(folder + "/Plugins/RightClick/ZqRightClick.Dll"), "the plug-in");
  run.form->show();
  ASSERT_TRUE(run.form->mmjb->isVisible());

  run.form->mmjbClick();
  EXPECT_FALSE(run.form->isVisible());
  program.release();
  const std::optional<pid_t> pid = program.waitForMarker();
  ASSERT_TRUE(pid);
  EXPECT_TRUE(testsupport::MarkerProgram::waitUntilGone(*pid));
}

// The folder is installed but holds no program, so the click fails. Exactly one box starting with
// the 13 characters "Cannot start " is shown, and the window stays visible.
TEST_F(MusicMatchButton, LeavesTheWindowOpenWhenTheProgramCannotStart) {
  app_.InstallMusicMatch();
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  run.form->show();
  run.form->mmjbClick();
  EXPECT_TRUE(run.form->isVisible());
  ASSERT_EQ(run.boxes.Shown().size(), 1u);
  EXPECT_EQ(run.boxes.Shown()[0].text.substr(0, 13), "Cannot start ");
}

}  // namespace
