#include "player/pc/M3uPaser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Exceptions.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

using Entries = std::vector<std::string>;

class M3uPaserTest : public ::testing::Test {
 protected:
  // The play lists lie on a C: drive of the simulated machine.
  M3uPaserTest() { machine_.addDrive('C', "SYSTEM", false); }

  // Writes the play list (host path below C:) and loads it by its Windows name.
  Entries load(const std::string& hostName, const std::string& winName, const std::string& text) {
    const std::filesystem::path host = machine_.hostRoot('C') + "/" + hostName;
    std::filesystem::create_directories(host.parent_path());
    sim::WriteHostFile(host, text);
    TM3uPaser paser;
    paser.LoadFromFile(winName);
    Entries entries;
    for (int i = 0; i < paser.GetCount(); ++i) {
      std::string entry;
      EXPECT_TRUE(paser.GetItem(i, entry));
      entries.push_back(entry);
    }
    std::string none = "unchanged";
    EXPECT_FALSE(paser.GetItem(paser.GetCount(), none));
    EXPECT_FALSE(paser.GetItem(-1, none));
    EXPECT_EQ(none, "unchanged");
    return entries;
  }

  sim::Machine machine_;
};

TEST_F(M3uPaserTest, EntriesBecomeAbsolutePaths) {
  struct Row {
    std::string hostName, winName, text;
    Entries entries;
  };
  const Row rows[] = {
      {"Music/list.m3u", "C:\\Music\\list.m3u",
       "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\n\r\n \t song.mp3  \r\n", {"C:\\Music\\song.mp3"}},
      {"Music/list.m3u", "C:\\Music\\list.m3u", "D:\\x.mp3\n\\x.mp3", {"D:\\x.mp3", "\\x.mp3"}},
      {"Music/Pop/list.m3u", "C:\\Music\\Pop\\list.m3u", "..\\a.mp3\n", {"C:\\Music\\a.mp3"}},
      {"list.m3u", "C:\\list.m3u", "..\\a.mp3\n", {"C:\\a.mp3"}},
      {"Music/Pop/list.m3u", "C:\\Music\\Pop\\list.m3u", "..\\..\\..\\..\\b.mp3\r\n..\\Rock\\c.mp3",
       {"C:\\b.mp3", "C:\\Music\\Rock\\c.mp3"}},
      // Two entries in a row that name no file are left out; the next still resolves.
      {"Music/list.m3u", "C:\\Music\\list.m3u", "http://radio/stream\nbad|name.mp3\nsong.mp3\n",
       {"C:\\Music\\song.mp3"}},
      {"Music/list.m3u", "C:\\Music\\list.m3u", "one.mp3\r\r\n\x01two.mp3\n",
       {"C:\\Music\\one.mp3", "C:\\Music\\two.mp3"}},
      {"Music/list.m3u", "C:\\Music\\list.m3u", "", {}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(load(row.hostName, row.winName, row.text), row.entries) << row.text;
  }
}

TEST_F(M3uPaserTest, DoubleByteNamesKeepTheirTrailBytes) {
  machine_.setCodePage(932);
  // 0x81 0x7C and 0x95 0x5C are single characters whose trail bytes read as "|" and "\".
  EXPECT_EQ(load("list.m3u", "C:\\list.m3u", "\x81\x7C\x95\x5C.mp3\n"),
            (Entries{"C:\\\x81\x7C\x95\x5C.mp3"}));
}

TEST_F(M3uPaserTest, LoadingReplacesTheEntries) {
  TM3uPaser paser;
  std::ofstream(machine_.hostRoot('C') + "/a.m3u") << "a.mp3\nb.mp3\n";
  std::ofstream(machine_.hostRoot('C') + "/b.m3u") << "c.mp3\n";
  paser.LoadFromFile("C:\\a.m3u");
  EXPECT_EQ(paser.GetCount(), 2);
  paser.LoadFromFile("C:\\b.m3u");
  EXPECT_EQ(paser.GetCount(), 1);
  EXPECT_THROW(paser.LoadFromFile("C:\\missing.m3u"), platform::EInOutError);
  EXPECT_EQ(paser.GetCount(), 1);
}

}  // namespace
