/*
 * Checks how Windows-style drive paths map onto host folders and back, using the simulated drive
 * F: that DriveFixture sets up before each test. driveOf only parses the letter, while toHostPath
 * and toWindowsPath translate whole paths through the configured drive table. Volume, type and
 * free-space queries read the drive's configuration together with the current state of its folder.
 * Each TEST_F starts from a fresh folder and platform.ini, and configure can be called again
 * mid-test to change the drives or the code page.
 */
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/platform/DriveFixture.h"

namespace {

using platformtest::DriveFixture;

TEST(DriveOf, NamesTheLetterInUpperCase) {
  const struct {
    const char* path;
    const char* drive;
  } cases[] = {{"f:\\MUSIC", "F:"}, {"C:", "C:"}, {"\\MUSIC", ""}, {"1:\\", ""}, {"", ""}, {"x", ""}};
  for (const auto& c : cases) EXPECT_EQ(platform::driveOf(c.path), c.drive) << c.path;
}

class DrivesTest : public DriveFixture {};

TEST_F(DrivesTest, ResolvesIgnoringCaseAndClampsDotDotAtTheRoot) {
  writeFile("MyMusic/Song One.mp3");
  const struct {
    const char* winPath;
    const char* relative;  // below the drive folder; "" for the root
  } cases[] = {
      {"F:\\", ""},
      {"f:\\mymusic\\SONG ONE.MP3", "MyMusic/Song One.mp3"},
      {"F:/MYMUSIC/song one.mp3", "MyMusic/Song One.mp3"},
      {"F:\\..\\..\\MYMUSIC\\.\\x\\..\\Song One.mp3", "MyMusic/Song One.mp3"},
      {"F:\\MYMUSIC\\New Folder\\New.TXT", "MyMusic/New Folder/New.TXT"},
      {"F:\\..", ""},
  };
  for (const auto& c : cases) {
    const std::string expected = *c.relative ? host(c.relative) : driveRoot();
    EXPECT_EQ(platform::toHostPath(c.winPath), expected) << c.winPath;
  }
  // A letter with no configured drive, or a path with no drive at all, gives no host path.
  EXPECT_EQ(platform::toHostPath("Q:\\X"), std::nullopt);
  EXPECT_EQ(platform::toHostPath("MYMUSIC"), std::nullopt);
}

TEST_F(DrivesTest, HostPathsBecomeWindowsPathsThroughTheLongestDriveFolder) {
  makeFolder("MyMusic");
  EXPECT_EQ(platform::toWindowsPath(host("MyMusic/a b.mp3")), "F:\\MyMusic\\a b.mp3");
  EXPECT_EQ(platform::toWindowsPath(driveRoot()), "F:\\");
  // A host path below no other drive folder falls to C:, whose folder is the host root "/".
  EXPECT_EQ(platform::toWindowsPath("/etc/passwd"), "C:\\etc\\passwd");
  EXPECT_EQ(platform::toWindowsPath("relative/path"), std::nullopt);
}

TEST_F(DrivesTest, UnpluggingIsRenamingTheFolder) {
  writeFile("DATA.TXT");
  std::string label;
  std::uint32_t serial = 0;
  ASSERT_TRUE(platform::volumeInformation("F:\\", label, serial));
  EXPECT_EQ(label, "VUDI DOR");
  EXPECT_EQ(serial, 0x1234ABCDu);
  EXPECT_EQ(platform::driveType("F:\\"), platform::DriveType::Removable);
  EXPECT_EQ(platform::driveType("C:\\"), platform::DriveType::Fixed);

  // Moving the folder away acts as unplugging: the drive stays configured, so findDrive still
  // finds it, but it reports no root directory until the folder returns.
  std::filesystem::rename(driveRoot(), dir.file("f-away"));
  EXPECT_EQ(platform::driveType("F:\\"), platform::DriveType::NoRootDir);
  EXPECT_FALSE(platform::volumeInformation("F:\\", label, serial));
  EXPECT_FALSE(platform::fileExists("F:\\DATA.TXT"));
  EXPECT_TRUE(platform::findDrive('f').has_value());

  std::filesystem::rename(dir.file("f-away"), driveRoot());
  EXPECT_TRUE(platform::fileExists("F:\\DATA.TXT"));
}

TEST_F(DrivesTest, FreeSpaceIsTheFolderFileSystemsUnlessOverridden) {
  const auto real = platform::freeSpace("F:\\");
  ASSERT_TRUE(real.has_value());
  EXPECT_GT(*real, 0u);
  // The override is keyed by letter in either case, applies to any path on the drive, and nullopt
  // removes it.
  platform::setFreeSpaceOverride('f', 12345);
  EXPECT_EQ(platform::freeSpace("F:\\MYMUSIC\\X.MP3"), 12345u);
  platform::setFreeSpaceOverride('F', std::nullopt);
  EXPECT_NE(platform::freeSpace("F:\\"), 12345u);
  EXPECT_EQ(platform::freeSpace("Q:\\"), std::nullopt);
}

TEST_F(DrivesTest, CIsTheHostRootUnlessConfigured) {
  EXPECT_EQ(platform::findDrive('C')->hostRoot, "/");
  // A [drive C] section replaces the default root. F's folder then lies inside C's, so "C:\\F"
  // resolves to the same host folder.
  configure("[drive C]\npath=" + dir.path() + "\n");
  EXPECT_EQ(platform::findDrive('c')->hostRoot, dir.path());
  EXPECT_EQ(platform::toHostPath("C:\\F"), driveRoot());
}

}  // namespace

namespace {

TEST_F(DrivesTest, DoubleByteNamesKeepTheirTrailBytes) {
  configure({}, 932);
  // U+8868 is 95 5C in code page 932: its trail byte is no separator.
  writeFile("\xE8\xA1\xA8/\xE8\xA1\xA8.txt");
  EXPECT_EQ(platform::toHostPath("F:\\\x95\x5C\\\x95\x5C.TXT"), host("\xE8\xA1\xA8/\xE8\xA1\xA8.txt"));
  EXPECT_EQ(platform::toWindowsPath(host("\xE8\xA1\xA8")), "F:\\\x95\x5C");
}

}  // namespace
