// The demo's player as lumivox-simplayer makes it for scripts/demo.sh, with
// Lumivox started on it as the README says: the Transfers tab opens on the
// PC's music, not on the host's root folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/core/AnsiText.h"
#include "platform/Drives.h"
#include "platform/com/Creation.h"
#include "platform/private/Config.h"
#include "tests/app/support/AppMachine.h"
#include "tests/support/OutsideTools.h"

namespace {

namespace fs = std::filesystem;

// A demo made by lumivox-simplayer in a folder of its own, configuring the
// platform while it lives as LUMIVOX_PLATFORM does for Lumivox.
class MadeDemo {
 public:
  MadeDemo() : dir_(fs::temp_directory_path() / ("lumivox-demo-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    made_ = sim::RunCommand(sim::ShellQuoted(LUMIVOX_SIMPLAYER) + " " + sim::ShellQuoted(dir_.string()) +
                            " >/dev/null").status == 0;
    if (const char* previous = std::getenv(kConfigEnv)) previous_ = previous;
    setenv(kConfigEnv, (dir_ / "platform.ini").c_str(), 1);
    Reload();
  }
  ~MadeDemo() {
    platform::com::freeUnusedLibraries();
    if (previous_) {
      setenv(kConfigEnv, previous_->c_str(), 1);
    } else {
      unsetenv(kConfigEnv);
    }
    Reload();
    fs::remove_all(dir_);
  }
  MadeDemo(const MadeDemo&) = delete;
  MadeDemo& operator=(const MadeDemo&) = delete;

  bool made() const { return made_; }

 private:
  static constexpr const char* kConfigEnv = "LUMIVOX_PLATFORM";
  static void Reload() {
    platform::reloadConfig();
    platform::rescanDrives();
  }

  fs::path dir_;
  bool made_ = false;
  std::optional<std::string> previous_;
};

TEST(Demo, OpensTheTransfersTabOnThePcsMusic) {
  const MadeDemo demo;
  ASSERT_TRUE(demo.made());
  apptest::MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  run.form->show();
  const TTransferTab& tab = *run.form->TransferTabSheet;
  EXPECT_EQ(tab.TransferDirectoryListBox->Directory(), "D:\\Music\\");
  EXPECT_EQ(ToAnsi(tab.TransferDirLabel->text()), "D:\\Music\\");
}

}  // namespace
