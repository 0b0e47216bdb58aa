/*
 * Tests startProgram and openDocument on the drive fixture. It uses a marker program that waits to
 * be released, a recording opener, and a PATH with no opener on it. Failures are reported through
 * lastError as file-not-found, access-denied or path-not-found.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include "platform/Drives.h"
#include "platform/WinError.h"
#include "tests/platform/DriveFixture.h"
#include "tests/support/MarkerProgram.h"
#include "tests/support/RecordingOpener.h"

namespace {

class ProcessTest : public platformtest::DriveFixture {};

TEST_F(ProcessTest, StartsTheProgramWithoutWaitingAndLeavesNoZombie) {
  // A path with a blank, given as a Windows path on drive F: in another case.
  const testsupport::MarkerProgram program(host("Program Files/Lumivox/Lumivox.exe"));
  // The path is matched ignoring case onto the host folder.
  ASSERT_TRUE(platform::startProgram("F:\\program files\\LUMIVOX\\Lumivox.exe"));
  // It returned while the program still waits to be released.
  EXPECT_FALSE(program.markerExists());
  program.release();
  const auto pid = program.waitForMarker();
  ASSERT_TRUE(pid);
  // waitUntilGone confirms the started process was reaped and left no zombie.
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

TEST_F(ProcessTest, OpensADocumentByItsHostPathAlone) {
  // It records the host paths it is asked to open.
  const sim::RecordingOpener opener;
  writeFile("My Music/a b.mp3");
  ASSERT_TRUE(platform::openDocument("F:\\my music\\A B.MP3"));
  // The opener receives only the host path, in its on-disk case.
  EXPECT_EQ(opener.WaitForOpened(1), std::vector<std::string>{host("My Music/a b.mp3")});
  // A path that names no drive starts nothing.
  EXPECT_FALSE(platform::openDocument("Q:\\a.mp3"));
  EXPECT_EQ(platform::lastError(), platform::kErrorPathNotFound);
}

TEST_F(ProcessTest, WithoutAnOpenerOnThePathNothingOpens) {
  writeFile("a.mp3");
  const char* const path = ::getenv("PATH");
  const std::string previous = path != nullptr ? path : "";
  ::setenv("PATH", dir.path().c_str(), 1);
  EXPECT_FALSE(platform::openDocument("F:\\a.mp3"));
  EXPECT_EQ(platform::lastError(), platform::kErrorFileNotFound);
  ::setenv("PATH", previous.c_str(), 1);
}

}  // namespace
