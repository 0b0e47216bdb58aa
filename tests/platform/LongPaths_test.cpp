// LongPaths answers as longPath does, each folder read once: by the exact
// name, ignoring case (the first of names that differ only in case), by the
// 8.3 name, through links, for files removed outside, for entries not yet
// named, in a folder of thousands, and with double-byte names whose trail
// byte is a backslash.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/LongPaths.h"
#include "tests/platform/DriveFixture.h"

namespace {

namespace fs = std::filesystem;
using Answer = std::optional<std::string>;

class LongPathsTest : public platformtest::DriveFixture {
 protected:
  // Each path through one LongPaths, then through longPath: both give the expected answer.
  static void ExpectAnswers(const std::vector<std::pair<std::string, Answer>>& rows) {
    platform::LongPaths longPaths;
    for (const auto& [path, expected] : rows) EXPECT_EQ(longPaths.of(path), expected) << path;
    for (const auto& [path, expected] : rows) EXPECT_EQ(platform::longPath(path), expected) << path;
  }
};

TEST_F(LongPathsTest, NamesAreFoundAsLongPathFindsThem) {
  writeFile("MyMusic/Long Song Name.mp3");
  writeFile("MyMusic/Song.mp3");
  writeFile("MyMusic/SONG.MP3");
  writeFile("MyMusic/Short.mp3");
  writeFile("Root.mp3");
  fs::create_symlink("Short.mp3", host("MyMusic/Link.mp3"));
  fs::create_symlink("Gone.mp3", host("MyMusic/Dangling Link.mp3"));
  ASSERT_EQ(platform::shortName("F:\\MyMusic\\Long Song Name.mp3"), "LONGSO~1.MP3");

  ExpectAnswers({
      {"F:\\MYMUSIC\\LONGSO~1.MP3", "F:\\MyMusic\\Long Song Name.mp3"},
      {"f:\\mymusic\\longso~1.mp3", "F:\\MyMusic\\Long Song Name.mp3"},
      {"F:\\MyMusic\\Long Song Name.mp3", "F:\\MyMusic\\Long Song Name.mp3"},
      {"F:\\MyMusic\\long SONG name.MP3", "F:\\MyMusic\\Long Song Name.mp3"},
      {"F:\\MyMusic\\LONGSO~2.MP3", std::nullopt},
      {"F:\\MyMusic\\Song.mp3", "F:\\MyMusic\\Song.mp3"},
      {"F:\\MyMusic\\SONG.MP3", "F:\\MyMusic\\SONG.MP3"},
      {"F:\\MyMusic\\song.mp3", "F:\\MyMusic\\SONG.MP3"},
      {"F:\\MyMusic\\short.MP3", "F:\\MyMusic\\Short.mp3"},
      {"F:\\MyMusic\\Link.mp3", "F:\\MyMusic\\Link.mp3"},
      {"F:\\MyMusic\\Dangling Link.mp3", std::nullopt},
      {"F:\\MyMusic\\None.mp3", std::nullopt},
      {"F:\\NoFolder\\Short.mp3", std::nullopt},
      {"F:\\MyMusic\\Short.mp3\\Short.mp3", std::nullopt},
      {"F:\\root.mp3", "F:\\Root.mp3"},
      {"F:Root.mp3", "F:\\Root.mp3"},
      {"F:\\MyMusic\\..\\MyMusic\\.\\Short.mp3", "F:\\MyMusic\\Short.mp3"},
      {"F:\\MyMusic/Short.mp3", "F:\\MyMusic\\Short.mp3"},
      {"F:\\MyMusic\\", "F:\\MyMusic"},
      {"F:\\MyMusic\\..", "F:\\"},
      {"G:\\MyMusic\\Short.mp3", std::nullopt},
      {"Short.mp3", std::nullopt},
  });
}

TEST_F(LongPathsTest, AFileRemovedOutsideIsNotThereAndTheOthersAre) {
  writeFile("MyMusic/First long name.mp3");
  writeFile("MyMusic/Second long name.mp3");
  ASSERT_EQ(platform::longPath("F:\\MyMusic\\FIRSTL~1.MP3"), "F:\\MyMusic\\First long name.mp3");
  ASSERT_EQ(platform::longPath("F:\\MyMusic\\SECOND~1.MP3"), "F:\\MyMusic\\Second long name.mp3");
  fs::remove(host("MyMusic/First long name.mp3"));

  ExpectAnswers({
      {"F:\\MyMusic\\FIRSTL~1.MP3", std::nullopt},
      {"F:\\MyMusic\\First long name.mp3", std::nullopt},
      {"F:\\MyMusic\\SECOND~1.MP3", "F:\\MyMusic\\Second long name.mp3"},
  });
}

// Files made outside have no short name until one is asked for: longPath
// names them all, in long-name order, when a name is not held yet.
TEST_F(LongPathsTest, EntriesNotYetNamedGetTheNamesLongPathGivesThem) {
  writeFile("MyMusic/Fresh long name one.mp3");
  writeFile("MyMusic/Fresh long name two.mp3");
  platform::LongPaths longPaths;
  EXPECT_EQ(longPaths.of("F:\\MyMusic\\FRESHL~2.MP3"), "F:\\MyMusic\\Fresh long name two.mp3");
  EXPECT_EQ(longPaths.of("F:\\MyMusic\\FRESHL~1.MP3"), "F:\\MyMusic\\Fresh long name one.mp3");
  EXPECT_EQ(longPaths.of("F:\\MyMusic\\FRESHL~3.MP3"), std::nullopt);
  EXPECT_EQ(platform::shortName("F:\\MyMusic\\Fresh long name two.mp3"), "FRESHL~2.MP3");
}

TEST_F(LongPathsTest, EveryTrackOfAFolderOfThousandsIsFoundByItsShortName) {
  constexpr int kTracks = 3000;
  for (int i = 0; i < kTracks; ++i) writeFile("ZQ/Track " + std::to_string(i) + " of a big folder.mp3");
  // Another case of one name, beside its own.
  writeFile("ZQ/TRACK 7 OF A BIG FOLDER.MP3");
  const std::vector<platform::DirEntry> entries = platform::listDirectory("F:\\ZQ\\*.*");
  ASSERT_EQ(entries.size(), kTracks + 1u);
  std::vector<std::pair<std::string, Answer>> rows;
  for (const platform::DirEntry& entry : entries) {
    rows.push_back({"F:\\zq\\" + entry.shortName, "F:\\ZQ\\" + entry.longName});
  }
  rows.push_back({"F:\\ZQ\\track 7 of a big folder.mp3", "F:\\ZQ\\TRACK 7 OF A BIG FOLDER.MP3"});
  rows.push_back({"F:\\ZQ\\Track 7 of a big folder.mp3", "F:\\ZQ\\Track 7 of a big folder.mp3"});
  ExpectAnswers(rows);
}

// In code page 932 the second byte of "表" is a backslash, which never
// splits a path.
TEST_F(LongPathsTest, ADoubleByteNameWhoseTrailByteIsABackslashStaysWhole) {
  configure({}, 932);
  const std::string table = "\x95\x5C";  // "表"
  writeFile("\xE8\xA1\xA8/\xE8\xA1\xA8 long song name.mp3");
  writeFile("\xE8\xA1\xA8/\xE8\xA1\xA8.mp3");
  const Answer shortName = platform::shortName("F:\\" + table + "\\" + table + " long song name.mp3");
  ASSERT_TRUE(shortName.has_value());
  ExpectAnswers({
      {"F:\\" + table + "\\" + *shortName, "F:\\" + table + "\\" + table + " long song name.mp3"},
      {"F:\\" + table + "\\" + table + ".mp3", "F:\\" + table + "\\" + table + ".mp3"},
      {"F:\\" + table + "\\" + table + ".MP3", "F:\\" + table + "\\" + table + ".mp3"},
      // A lead byte with nothing after it, which the host's name cannot carry.
      {"F:\\" + table + "\\A\x82", std::nullopt},
  });
}

}  // namespace
