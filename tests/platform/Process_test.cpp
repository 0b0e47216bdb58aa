#include "platform/Process.h"

#include <gtest/gtest.h>

#include "platform/Drives.h"
#include "platform/WinError.h"
#include "tests/platform/DriveFixture.h"
#include "tests/support/MarkerProgram.h"

namespace {

class ProcessTest : public platformtest::DriveFixture {};

TEST_F(ProcessTest, StartsTheProgramWithoutWaitingAndLeavesNoZombie) {
  // A path with a blank, given as a Windows path on drive F: in another case.
  const testsupport::MarkerProgram program(host("Program Files/Lumivox/Lumivox.exe"));
  ASSERT_TRUE(platform::startProgram("F:\\program files\\LUMIVOX\\Lumivox.exe"));
  // It returned while the program still waits to be released.
  EXPECT_FALSE(program.markerExists());
  program.release();
  const auto pid = program.waitForMarker();
  ASSERT_TRUE(pid);
  EXPECT_TRUE(testsupport::MarkerProgram::waitUntilGone(*pid));
}

TEST_F(ProcessTest, AProgramThatCannotRunIsReported) {
  writeFile("notes.txt", "not a program");
  const struct {
    const char* path;
    platform::ErrorCode error;
  } cases[] = {{"F:\\missing.exe", platform::kErrorFileNotFound},
               {"F:\\notes.txt", platform::kErrorAccessDenied},
               {"Q:\\Lumivox.exe", platform::kErrorPathNotFound}};
  for (const auto& c : cases) {
    EXPECT_FALSE(platform::startProgram(c.path)) << c.path;
    EXPECT_EQ(platform::lastError(), c.error) << c.path;
  }
}

}  // namespace
