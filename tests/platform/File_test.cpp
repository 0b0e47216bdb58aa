/*
 * Checks that File::open, on a drive fixture that maps Windows drive letters onto host folders,
 * reports error codes for each disposition and gives an open handle only on success. It also
 * checks that reads, writes, seeks and truncation share one position. Share modes are tested
 * between two handles in one process and against a forked child. A last test moves a held file
 * aside with replaceFile and recreates it, so the old image survives as a backup while the new
 * file stays held exclusively. Within each test, the expectations depend on which handles are
 * still open, so the order of opens, closes and reassignments matters.
 */
#include "platform/File.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/platform/DriveFixture.h"

namespace {

using platform::Disposition;
using platform::File;
using platformtest::DriveFixture;

class FileTest : public DriveFixture {};

// A folder opened as a file is refused with access denied, and a drive letter with no mapping
// gives path-not-found. The lower-case "f:\\here.txt" finds HERE.TXT because names are matched
// ignoring case. The last case leaves a new host file behind, which the check after the loop looks
// for.
TEST_F(FileTest, DispositionsAsCreateFile) {
  writeFile("HERE.TXT", "here");
  makeFolder("DIR");
  const struct {
    const char* path;
    Disposition disposition;
    platform::ErrorCode error;
  } cases[] = {
      {"F:\\HERE.TXT", Disposition::CreateNew, platform::kErrorFileExists},
      {"F:\\NONE.TXT", Disposition::OpenExisting, platform::kErrorFileNotFound},
      {"F:\\NONE.TXT", Disposition::TruncateExisting, platform::kErrorFileNotFound},
      {"F:\\NODIR\\X.TXT", Disposition::CreateAlways, platform::kErrorPathNotFound},
      {"F:\\DIR", Disposition::OpenExisting, platform::kErrorAccessDenied},
      {"Q:\\X.TXT", Disposition::OpenAlways, platform::kErrorPathNotFound},
      {"f:\\here.txt", Disposition::OpenExisting, platform::kErrorSuccess},
      {"F:\\NEW.TXT", Disposition::CreateNew, platform::kErrorSuccess},
  };
  for (const auto& c : cases) {
    // Each handle is a loop-local const, so it goes out of scope before the next case opens.
    const File file = File::open(c.path, platform::kAccessReadWrite, platform::kShareRead, c.disposition);
    EXPECT_EQ(file.error(), c.error) << c.path;
    EXPECT_EQ(file.isOpen(), c.error == platform::kErrorSuccess) << c.path;
  }
  EXPECT_TRUE(std::filesystem::exists(host("NEW.TXT")));
}

// Trace: 11 bytes are written and the size is 11. Seeking to 5 and truncating there leaves
// "hello". readAll returns all 5 bytes. A read of 8 bytes from position 1 stops at the end after 4
// bytes, "ello", and leaves the position at 5.
TEST_F(FileTest, ReadsWritesSeeksAndTruncates) {
  File file = File::open("F:\\DATA.BIN", platform::kAccessReadWrite, platform::kShareNone, Disposition::CreateAlways);
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.write("hello world", 11), 11u);
  EXPECT_EQ(file.size(), 11u);
  ASSERT_TRUE(file.seek(5));
  ASSERT_TRUE(file.truncateHere());
  EXPECT_EQ(file.readAll(), "hello");
  // Zero-filled, so the 4 bytes read are followed by a terminator for EXPECT_STREQ.
  char buffer[8] = {};
  ASSERT_TRUE(file.seek(1));
  EXPECT_EQ(file.read(buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "ello");
  EXPECT_EQ(file.position(), 5u);
  file.close();
  // A closed handle reads nothing and sets the thread's last error to invalid-handle.
  EXPECT_EQ(file.read(buffer, 1), std::nullopt);
  EXPECT_EQ(platform::lastError(), platform::kErrorInvalidHandle);
}

// The refused cases come first. A second open that succeeds uses CreateAlways and empties
// SHARED.TXT, so a later size check of 4 bytes would fail.
TEST_F(FileTest, ShareModesConflictInOneProcess) {
  writeFile("SHARED.TXT", "keep");
  const struct {
    unsigned firstShare;
    unsigned secondShare;
    bool secondOpens;
  } cases[] = {
      {platform::kShareNone, platform::kShareReadWrite, false},
      {platform::kShareRead, platform::kShareNone, false},
      {platform::kShareRead, platform::kShareRead, true},
      {platform::kShareReadWrite, platform::kShareReadWrite, true},
  };
  for (const auto& c : cases) {
    const File first = File::open("F:\\SHARED.TXT", platform::kAccessRead, c.firstShare, Disposition::OpenExisting);
    ASSERT_TRUE(first.isOpen());
    const File second =
        File::open("F:\\shared.txt", platform::kAccessReadWrite, c.secondShare, Disposition::CreateAlways);
    EXPECT_EQ(second.isOpen(), c.secondOpens) << c.firstShare << "/" << c.secondShare;
    if (!c.secondOpens) {
      EXPECT_EQ(second.error(), platform::kErrorSharingViolation);
      // The refused open truncated nothing.
      EXPECT_EQ(std::filesystem::file_size(host("SHARED.TXT")), 4u);
    }
  }
}

// Opens the file in a child process; its exit status is the open's error code.
platform::ErrorCode openInChild(const std::string& winPath, unsigned share) {
  // The child's exit status carries the error code. Only its low byte survives WEXITSTATUS, so
  // codes above 255 would not come back whole. _exit ends the child without running exit handlers
  // or the test framework's shutdown. A child killed by a signal yields 0xFFFF.
  const pid_t child = fork();
  if (child == 0) {
    const File file = File::open(winPath, platform::kAccessRead, share, Disposition::OpenExisting);
    _exit(static_cast<int>(file.error()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? static_cast<platform::ErrorCode>(WEXITSTATUS(status)) : 0xFFFF;
}

// An exclusive holder refuses a child even when the child shares everything. Once the file is
// closed, an exclusive child open succeeds. Under a read-sharing holder, a read-sharing child
// opens but an exclusive one does not.
TEST_F(FileTest, AnExclusiveOpenHoldsOffOtherProcesses) {
  writeFile("LOCKED.TXT");
  File held = File::open("F:\\LOCKED.TXT", platform::kAccessReadWrite, platform::kShareNone,
                         Disposition::OpenExisting);
  ASSERT_TRUE(held.isOpen());
  EXPECT_EQ(openInChild("F:\\LOCKED.TXT", platform::kShareReadWrite), platform::kErrorSharingViolation);
  held.close();
  EXPECT_EQ(openInChild("F:\\LOCKED.TXT", platform::kShareNone), platform::kErrorSuccess);

  // Move-assigning a fresh handle into the closed one.
  held = File::open("F:\\LOCKED.TXT", platform::kAccessRead, platform::kShareRead, Disposition::OpenExisting);
  EXPECT_EQ(openInChild("F:\\LOCKED.TXT", platform::kShareRead), platform::kErrorSuccess);
  EXPECT_EQ(openInChild("F:\\LOCKED.TXT", platform::kShareNone), platform::kErrorSharingViolation);
}

TEST_F(FileTest, SavingAHeldFileKeepsTheOldImageAsBak) {
  writeFile("LIST.DB", "old image");
  File held = File::open("F:\\LIST.DB", platform::kAccessReadWrite, platform::kShareNone, Disposition::OpenExisting);
  ASSERT_TRUE(held.isOpen());
  // The lock stays with the inode: close, move aside, create, lock and keep.
  held.close();
  // Moves LIST.DB aside as LIST.bak, which leaves the name free for the CreateNew that follows.
  ASSERT_TRUE(platform::replaceFile("F:\\LIST.DB", "F:\\LIST.bak"));
  held = File::open("F:\\LIST.DB", platform::kAccessReadWrite, platform::kShareNone, Disposition::CreateNew);
  ASSERT_TRUE(held.isOpen());
  ASSERT_EQ(held.write("new image", 9), 9u);

  // readAll returns the whole content, even though the write left the position at the end.
  EXPECT_EQ(held.readAll(), "new image");
  File bak = File::open("F:\\LIST.bak", platform::kAccessRead, platform::kShareRead, Disposition::OpenExisting);
  EXPECT_EQ(bak.readAll(), "old image");
  // A further open of LIST.DB is refused because the recreated file is still held without sharing.
  EXPECT_EQ(File::open("F:\\LIST.DB", platform::kAccessRead, platform::kShareNone, Disposition::OpenExisting).error(),
            platform::kErrorSharingViolation);
}

}  // namespace
