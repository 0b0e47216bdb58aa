/*
 * Checks the Windows, system, program and current folders as Windows paths mapped from host
 * folders through the drive fixture's configuration.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "platform/Drives.h"
#include "tests/platform/DriveFixture.h"

namespace {

class FoldersTest : public platformtest::DriveFixture {};

TEST_F(FoldersTest, WindowsAndSystemFoldersAreMadeOnDemand) {
  // With no drive configured for it, the Windows folder is the fixture's host "win" folder seen
  // through the default mapping, with a trailing backslash. Asking for the system folder also
  // creates win/system32 on disk.
  EXPECT_EQ(platform::windowsFolder(), *platform::toWindowsPath(dir.file("win")) + "\\");
  EXPECT_EQ(platform::systemFolder(), platform::windowsFolder() + "system32\\");
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("win/system32")));

  // A Windows folder that is a drive's own folder is that drive's root.
  configure("[drive W]\npath=" + dir.file("win") + "\n");
  // After W: is configured onto the same host folder, the answers switch to that drive's root.
  EXPECT_EQ(platform::windowsFolder(), "W:\\");
  EXPECT_EQ(platform::systemFolder(), "W:\\system32\\");
}

TEST_F(FoldersTest, ProgramFolderIsTheExecutablesFolder) {
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(platform::programFolder(), *platform::toWindowsPath(exe.parent_path().string()) + "\\");
  // The test executable's folder maps onto drive C:.
  EXPECT_EQ(platform::programFolder().substr(0, 3), "C:\\");
}

// The drive root keeps its backslash ("F:\\"), but a subfolder has none ("F:\\Driver Disk").
TEST_F(FoldersTest, CurrentFolderEndsInABackslashOnlyAtARoot) {
  const auto previous = std::filesystem::current_path();
  makeFolder("Driver Disk");
  const struct {
    std::string hostFolder;
    std::string winPath;
  } cases[] = {{driveRoot(), "F:\\"}, {host("Driver Disk"), "F:\\Driver Disk"}};
  for (const auto& c : cases) {
    std::filesystem::current_path(c.hostFolder);
    EXPECT_EQ(platform::currentFolder(), c.winPath);
  }
  // Puts back the process's working folder, which the loop changed.
  std::filesystem::current_path(previous);
}

}  // namespace
