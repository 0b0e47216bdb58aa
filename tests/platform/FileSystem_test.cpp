/*
 * Exercises the Windows-style file API on the drive F: that DriveFixture sets up. The areas
 * covered are attributes (stored in a user.DOSATTRIB extended attribute), read-only refusals,
 * copy, move and replace, folder creation and removal, generated 8.3 short names, and wildcard
 * listings. Paths are matched case-insensitively through the drive table. Failures are read back
 * through platform::lastError, so each check must follow its failing call directly. A short name,
 * once given, is kept, which ties several tests to the order in which names are first asked for.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/File.h"
#include "platform/WinError.h"
#include "tests/platform/DriveFixture.h"
#include "tests/support/OutsideTools.h"

namespace {

using platformtest::DriveFixture;

class FileSystemTest : public DriveFixture {};

TEST_F(FileSystemTest, AttributesRoundTripAndDefaultToArchive) {
  writeFile("A.TXT");
  makeFolder("DIR");
  // A file with no stored attributes reads as archive only.
  EXPECT_EQ(platform::fileAttributes("F:\\A.TXT"), platform::kAttrArchive);
  EXPECT_EQ(platform::fileAttributes("F:\\DIR"), platform::kAttrDirectory);
  // A missing path gives kInvalidAttributes and sets the not-found error.
  EXPECT_EQ(platform::fileAttributes("F:\\NONE.TXT"), platform::kInvalidAttributes);
  EXPECT_EQ(platform::lastError(), platform::kErrorFileNotFound);

  const std::uint32_t values[] = {platform::kAttrReadOnly | platform::kAttrHidden,
                                  platform::kAttrSystem | platform::kAttrArchive, 0};
  for (const std::uint32_t value : values) {
    ASSERT_TRUE(platform::setFileAttributes("f:\\a.txt", value));
    EXPECT_EQ(platform::fileAttributes("F:\\A.TXT"), value);
    // The directory bit follows the object, whatever is asked.
    ASSERT_TRUE(platform::setFileAttributes("F:\\DIR", value | platform::kAttrDirectory));
    EXPECT_EQ(platform::fileAttributes("F:\\DIR"), value | platform::kAttrDirectory);
  }
  // Asking for the directory bit on a plain file is dropped, leaving only hidden.
  ASSERT_TRUE(platform::setFileAttributes("F:\\A.TXT", platform::kAttrDirectory | platform::kAttrHidden));
  EXPECT_EQ(platform::fileAttributes("F:\\A.TXT"), platform::kAttrHidden);
  // Reading at most 15 bytes into a zeroed 16-byte buffer keeps the text terminated for
  // EXPECT_STREQ; the value is stored as hex text, here "0x2" for hidden alone.
  char stored[16] = {};
  ASSERT_GT(getxattr(host("A.TXT").c_str(), "user.DOSATTRIB", stored, sizeof stored - 1), 0);
  EXPECT_STREQ(stored, "0x2");
}

TEST_F(FileSystemTest, AttributesAreSetWhileAnotherHandleHoldsTheFile) {
  writeFile("HELD.TXT");
  // The kShareNone handle stays open through the attribute change below, which must still succeed.
  platform::File held = platform::File::open("F:\\HELD.TXT", platform::kAccessReadWrite, platform::kShareNone,
                                             platform::Disposition::OpenExisting);
  ASSERT_TRUE(held.isOpen());
  ASSERT_TRUE(platform::setFileAttributes("F:\\HELD.TXT", platform::kAttrReadOnly));
  EXPECT_EQ(platform::fileAttributes("F:\\HELD.TXT"), platform::kAttrReadOnly);
}

TEST_F(FileSystemTest, ReadOnlyIsRefusedWhateverThePrivileges) {
  writeFile("RO.TXT", "old");
  writeFile("OTHER.TXT", "other");
  makeFolder("LOCKED");
  writeFile("LOCKED/IN.TXT");
  ASSERT_TRUE(platform::setFileAttributes("F:\\RO.TXT", platform::kAttrReadOnly));
  ASSERT_TRUE(platform::setFileAttributes("F:\\LOCKED", platform::kAttrReadOnly));

  const struct {
    platform::Disposition disposition;
    unsigned access;
  } writes[] = {{platform::Disposition::OpenExisting, platform::kAccessWrite},
                {platform::Disposition::OpenAlways, platform::kAccessReadWrite},
                {platform::Disposition::CreateAlways, platform::kAccessWrite},
                {platform::Disposition::TruncateExisting, platform::kAccessWrite}};
  // Every disposition that could write or truncate is refused with access denied, whatever the
  // privileges of the running process.
  for (const auto& w : writes) {
    const auto file = platform::File::open("F:\\RO.TXT", w.access, platform::kShareReadWrite, w.disposition);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.error(), platform::kErrorAccessDenied);
  }
  // Opening for reading alone still succeeds on a read-only file.
  EXPECT_TRUE(platform::File::open("F:\\RO.TXT", platform::kAccessRead, platform::kShareRead,
                                   platform::Disposition::OpenExisting)
                  .isOpen());

  EXPECT_FALSE(platform::deleteFile("F:\\RO.TXT"));
  EXPECT_EQ(platform::lastError(), platform::kErrorAccessDenied);
  EXPECT_FALSE(platform::copyFile("F:\\OTHER.TXT", "F:\\RO.TXT", false));
  EXPECT_EQ(platform::lastError(), platform::kErrorAccessDenied);
  EXPECT_FALSE(platform::replaceFile("F:\\OTHER.TXT", "F:\\RO.TXT"));
  EXPECT_EQ(platform::lastError(), platform::kErrorAccessDenied);
  // None of the refused calls touched the file's content.
  EXPECT_EQ(sim::ReadHostFile(host("RO.TXT")), "old");

  // A read-only folder blocks nothing, and a read-only file may itself move.
  EXPECT_TRUE(platform::deleteFile("F:\\LOCKED\\IN.TXT"));
  // Read-only on a folder blocks neither the delete inside it nor a read-only file moving into it.
  EXPECT_TRUE(platform::moveFile("F:\\RO.TXT", "F:\\LOCKED\\RO.TXT"));
  EXPECT_EQ(sim::ReadHostFile(host("LOCKED/RO.TXT")), "old");
}

TEST_F(FileSystemTest, CopyMoveAndReplace) {
  writeFile("A.TXT", "alpha");
  writeFile("B.TXT", "beta");
  ASSERT_TRUE(platform::setFileAttributes("F:\\A.TXT", platform::kAttrHidden));
  // With failIfExists true, an existing target is refused with kErrorFileExists.
  EXPECT_FALSE(platform::copyFile("F:\\A.TXT", "F:\\B.TXT", true));
  EXPECT_EQ(platform::lastError(), platform::kErrorFileExists);
  // The target is named in another case yet overwrites B.TXT. The copy keeps the source's hidden
  // bit, gains archive, and keeps the source's write time.
  ASSERT_TRUE(platform::copyFile("F:\\A.TXT", "F:\\b.txt", false));
  EXPECT_EQ(sim::ReadHostFile(host("B.TXT")), "alpha");
  EXPECT_EQ(platform::fileAttributes("F:\\B.TXT"), platform::kAttrHidden | platform::kAttrArchive);
  EXPECT_EQ(platform::fileWriteTime("F:\\B.TXT"), platform::fileWriteTime("F:\\A.TXT"));

  // moveFile does not overwrite an existing target, and it reports kErrorAlreadyExists rather than
  // the file-exists error copyFile gives.
  EXPECT_FALSE(platform::moveFile("F:\\A.TXT", "F:\\B.TXT"));
  EXPECT_EQ(platform::lastError(), platform::kErrorAlreadyExists);
  // A rename that changes only the case is allowed, even though both names match
  // case-insensitively.
  ASSERT_TRUE(platform::moveFile("F:\\A.TXT", "F:\\a.txt"));  // case only
  EXPECT_TRUE(std::filesystem::exists(host("a.txt")));
  EXPECT_FALSE(std::filesystem::exists(host("A.TXT")));
  writeFile("C.TXT", "gamma");
  // replaceFile overwrites the existing target in place, which keeps its host name a.txt.
  ASSERT_TRUE(platform::replaceFile("F:\\C.TXT", "F:\\A.TXT"));
  EXPECT_EQ(sim::ReadHostFile(host("a.txt")), "gamma");
  EXPECT_FALSE(platform::moveFile("F:\\NONE.TXT", "F:\\D.TXT"));
  EXPECT_EQ(platform::lastError(), platform::kErrorFileNotFound);
}

TEST_F(FileSystemTest, FoldersAreMadeAndRemoved) {
  EXPECT_TRUE(platform::createDirectory("F:\\NEW"));
  // The name check is case-insensitive, so "new" collides with "NEW".
  EXPECT_FALSE(platform::createDirectory("F:\\new"));
  EXPECT_EQ(platform::lastError(), platform::kErrorAlreadyExists);
  // A missing parent folder gives path-not-found rather than creating the chain.
  EXPECT_FALSE(platform::createDirectory("F:\\NONE\\SUB"));
  EXPECT_EQ(platform::lastError(), platform::kErrorPathNotFound);
  writeFile("NEW/X.TXT");
  EXPECT_FALSE(platform::removeDirectory("F:\\NEW"));
  EXPECT_EQ(platform::lastError(), platform::kErrorDirNotEmpty);
  EXPECT_TRUE(platform::deleteFile("F:\\NEW\\X.TXT"));
  EXPECT_TRUE(platform::removeDirectory("F:\\NEW"));
  EXPECT_FALSE(platform::directoryExists("F:\\NEW"));
  EXPECT_TRUE(platform::directoryExists("F:\\"));
}

TEST_F(FileSystemTest, ShortNamesStayWhenSiblingsArrive) {
  writeFile("MyMusic/Long Song Name.mp3");
  writeFile("MyMusic/SONG.MP3");
  writeFile("MyMusic/song2.mp3");
  // A long name becomes its first six usable characters in upper case plus "~1" and the extension.
  // A name already valid as 8.3 keeps itself, case included.
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\Long Song Name.mp3"), "LONGSO~1.MP3");
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\SONG.MP3"), "SONG.MP3");
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\song2.mp3"), "song2.mp3");
  EXPECT_EQ(platform::shortName("F:\\MyMusic"), "MyMusic");

  // A sibling that sorts first, added later, takes the next number.
  writeFile("MyMusic/Long Song Again.mp3");
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\Long Song Name.mp3"), "LONGSO~1.MP3");
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\Long Song Again.mp3"), "LONGSO~2.MP3");

  // shortPath and longPath also set each component's case to the one stored on disk.
  EXPECT_EQ(platform::shortPath("F:\\mymusic\\long song again.MP3"), "F:\\MyMusic\\LONGSO~2.MP3");
  EXPECT_EQ(platform::longPath("F:\\MYMUSIC\\longso~2.mp3"), "F:\\MyMusic\\Long Song Again.mp3");
  EXPECT_EQ(platform::toHostPath("F:\\mymusic\\LONGSO~1.MP3"), host("MyMusic/Long Song Name.mp3"));
  EXPECT_TRUE(platform::fileExists("F:\\mymusic\\LONGSO~1.MP3"));
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\None.mp3"), std::nullopt);
}

TEST_F(FileSystemTest, ThreadsAskingAtOnceNeverShareAShortName) {
  constexpr int kFiles = 12;
  for (int i = 0; i < kFiles; ++i) writeFile("Track Number " + std::to_string(i) + ".mp3");
  std::vector<std::vector<std::string>> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < kFiles; ++i) {
        // Even threads ask in order and odd ones in reverse, so first requests race from both
        // ends. After reversing, every list must match and hold twelve distinct names.
        const int file = t % 2 == 0 ? i : kFiles - 1 - i;
        seen[t].push_back(platform::shortName("F:\\Track Number " + std::to_string(file) + ".mp3").value_or(""));
      }
      if (t % 2 != 0) std::reverse(seen[t].begin(), seen[t].end());
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& names : seen) EXPECT_EQ(names, seen[0]);
  EXPECT_EQ(std::set<std::string>(seen[0].begin(), seen[0].end()).size(), static_cast<std::size_t>(kFiles));
}

TEST_F(FileSystemTest, ARenamedFileGetsAFittingShortName) {
  writeFile("First Long Name.txt");
  EXPECT_EQ(platform::shortName("F:\\First Long Name.txt"), "FIRSTL~1.TXT");
  // The source is named by its short name, and the new long name gets a fresh short name built
  // from its own letters and extension.
  ASSERT_TRUE(platform::moveFile("F:\\FIRSTL~1.TXT", "F:\\Second Long Name.doc"));
  EXPECT_EQ(platform::shortName("F:\\Second Long Name.doc"), "SECOND~1.DOC");
}

TEST_F(FileSystemTest, ListsMatchingEntriesInAStableOrder) {
  writeFile("b.mp3", "12345");
  writeFile("A.MP3", "1");
  writeFile("Long Name.wma", "123");
  writeFile("NOEXT");
  makeFolder("SUB");
  // Each entry prints as long name, "|", then short name; the short name is empty when the long
  // name is already valid 8.3.
  const auto names = [](const std::vector<platform::DirEntry>& entries) {
    std::string joined;
    for (const auto& entry : entries) joined += entry.longName + "|" + entry.shortName + " ";
    return joined;
  };
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"F:\\*", "A.MP3| Long Name.wma|LONGNA~1.WMA NOEXT| SUB| b.mp3| "},
      {"F:\\*.*", "A.MP3| Long Name.wma|LONGNA~1.WMA NOEXT| SUB| b.mp3| "},
      {"F:\\*.mp3", "A.MP3| b.mp3| "},
      {"F:\\?.MP?", "A.MP3| b.mp3| "},
      {"F:\\longna~1.*", "Long Name.wma|LONGNA~1.WMA "},
      {"F:\\sub", "SUB| "},
      {"F:\\*.ogg", ""},
      {"F:\\NONE\\*", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(names(platform::listDirectory(c.pattern)), c.expected) << c.pattern;

  const auto entries = platform::listDirectory("F:\\*");
  // Entries keep the listing order above, so index 3 is SUB (size 0) and index 4 is b.mp3 with its
  // 5 bytes.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].size, 1u);
  EXPECT_EQ(entries[0].attributes, platform::kAttrArchive);
  EXPECT_EQ(entries[3].attributes, platform::kAttrDirectory);
  EXPECT_EQ(entries[3].size, 0u);
  EXPECT_EQ(entries[4].size, 5u);
  // fileWriteTime finds b.mp3 through a name written in different case.
  EXPECT_EQ(entries[4].writeTime, platform::fileWriteTime("F:\\B.MP3"));
}

TEST(ShortNameRule, JudgesNamesAsWindowsDoes) {
  const struct {
    const char* name;
    bool isShort;
  } cases[] = {{"SONG.MP3", true},    {"song.mp3", true},      {"A", true},           {"12345678.123", true},
               {"123456789", false},  {"A.1234", false},       {"MY SONG.MP3", false}, {"A.B.C", false},
               {".MP3", false},       {"A+B.MP3", false},      {"A.", false},          {"..", false},
               {"", false},           {"$~!#(){}`.@^", false}, {"$~!#()'.@^_", true}};
  // A short name needs one to eight characters, optionally one dot and then one to three more;
  // lower case is accepted, while spaces, '+', a second dot, a leading dot and a trailing dot all
  // disqualify it.
  for (const auto& c : cases) EXPECT_EQ(platform::isShortName(c.name), c.isShort) << c.name;
}

}  // namespace
