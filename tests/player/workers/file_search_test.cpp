/*
 * Tests the wildcard file search in three layers: FindFilesDeep filling a caller's table down to a
 * folder depth, ListSubFolders returning a folder's subfolders, and the TFileOpThread search job
 * that fills the global FindRecTable and posts WM_FILEOP_FIND messages to a window. The fixture
 * builds the host tree behind simulated drive D and clears FindRecTable before and after each
 * test, because the worker writes into that shared table. Results are compared as (short path,
 * long path) pairs. The long path is empty where the name already fits the short form, such as
 * x.mp3, and set where it does not, such as LONGSO~1.MP3.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Drives.h"
#include "player/workers/FileOpThread.h"
#include "player/workers/FileSearch.h"
#include "player/files/ZqUtil.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, std::string>>;  // short path, long path
using Posted = std::pair<long long, long long>;                  // wParam, lParam

// D:\tree in listing order (byte-wise by long name):
//   Alpha Dir\y.mp3, Alpha Dir\inner\z.mp3, Long Song Name.mp3, beta\w.txt,
//   dir.mp3\u.mp3 (a folder that matches the wildcard), gamma\v.mp3, notes.txt, x.mp3
// and D:\five with a.mp3 to e.mp3 and deep\f.mp3.
class FileSearchTest : public ::testing::Test {
 protected:
  FileSearchTest() {
    machine_.addDrive('D', "PC", false);
    for (const char* name : {"tree/Alpha Dir/y.mp3", "tree/Alpha Dir/inner/z.mp3", "tree/Long Song Name.mp3",
                             "tree/beta/w.txt", "tree/dir.mp3/u.mp3", "tree/gamma/v.mp3", "tree/notes.txt",
                             "tree/x.mp3", "five/a.mp3", "five/b.mp3", "five/c.mp3", "five/d.mp3", "five/e.mp3",
                             "five/deep/f.mp3"}) {
      // Each file holds its own relative name as text, so no file is empty; the parent folders are
      // created first because the ofstream does not create them.
      const fs::path path = fs::path(machine_.hostRoot('D')) / name;
      fs::create_directories(path.parent_path());
      std::ofstream(path) << name;
    }
    // FindRecTable is shared with the worker; clearing it here keeps records of an earlier test
    // from being counted.
    FindRecTable.clear();
  }
  ~FileSearchTest() override { FindRecTable.clear(); }

  // Reads only the first count records with unchecked indexing, so count must not exceed
  // records.size().
  static Pairs pairsOf(const std::vector<TFindRec>& records, std::size_t count) {
    Pairs pairs;
    for (std::size_t i = 0; i < count; ++i) pairs.emplace_back(records[i].shortPath, records[i].longPath);
    return pairs;
  }

  sim::Machine machine_;
};

const std::pair<std::string, std::string> kLongSong = {"D:\\tree\\LONGSO~1.MP3", "D:\\tree\\Long Song Name.mp3"};
const std::pair<std::string, std::string> kX = {"D:\\tree\\x.mp3", ""};
const std::pair<std::string, std::string> kY = {"D:\\tree\\Alpha Dir\\y.mp3", ""};
const std::pair<std::string, std::string> kZ = {"D:\\tree\\Alpha Dir\\inner\\z.mp3", ""};
const std::pair<std::string, std::string> kU = {"D:\\tree\\dir.mp3\\u.mp3", ""};
const std::pair<std::string, std::string> kV = {"D:\\tree\\gamma\\v.mp3", ""};

TEST_F(FileSearchTest, FindsFilesFolderByFolderDownToTheDepth) {
  struct Row {
    std::string wildcard;
    int depth;
    int limit;
    Pairs expected;
  };
  // Matches come folder by folder: the folder's own files first, then each subfolder in listing
  // order, depth first. Depth 0 gives LongSong and x. Depth 1 adds y, u and v but not z in Alpha
  // Dir\inner. The folder dir.mp3 matches *.mp3 but is searched, not listed. *.MP3 matches .mp3
  // names, and limit 4 stops right after z. ?.mp3 drops the long name. A missing folder and limit
  // 0 both give nothing.
  const Row rows[] = {
      {"D:\\tree\\*.mp3", 0, 50, {kLongSong, kX}},
      {"D:\\tree\\*.mp3", 1, 50, {kLongSong, kX, kY, kU, kV}},
      {"D:\\tree\\*.mp3", 100, 50, {kLongSong, kX, kY, kZ, kU, kV}},
      {"D:\\tree\\*.MP3", 100, 4, {kLongSong, kX, kY, kZ}},
      {"D:\\tree\\?.mp3", 100, 50, {kX, kY, kZ, kU, kV}},
      {"D:\\tree\\*.wav", 100, 50, {}},
      {"D:\\missing\\*.mp3", 100, 50, {}},
      {"D:\\tree\\*.mp3", 100, 0, {}},
  };
  for (const Row& row : rows) {
    // A fresh table for each row, so entries left by the row before cannot show up in this row's
    // result.
    std::vector<TFindRec> table(50);
    const int found = FindFilesDeep(row.wildcard, row.depth, table, row.limit);
    EXPECT_EQ(pairsOf(table, found), row.expected) << row.wildcard << " depth " << row.depth;
  }
}

TEST_F(FileSearchTest, ALimitReachedInAFolderEndsTheSearchThere) {
  std::vector<TFindRec> table(10);
  // The limit of 3 is reached inside D:\five, so deep\f.mp3 is never searched and the fourth slot
  // stays empty.
  const int found = FindFilesDeep("D:\\five\\*.mp3", 100, table, 3);
  EXPECT_EQ(pairsOf(table, found), (Pairs{{"D:\\five\\a.mp3", ""}, {"D:\\five\\b.mp3", ""}, {"D:\\five\\c.mp3", ""}}));
  EXPECT_TRUE(table[3].shortPath.empty());
}

TEST_F(FileSearchTest, NeverWritesBeyondTheTable) {
  std::vector<TFindRec> table(3);
  // The subspan has 2 slots, so the span size caps the search below the limit of 50, and slot 0 of
  // the whole table is never written.
  EXPECT_EQ(FindFilesDeep("D:\\tree\\*.mp3", 100, std::span(table).subspan(1), 50), 2);
  EXPECT_EQ(pairsOf(table, 3), (Pairs{{"", ""}, kLongSong, kX}));
}

TEST_F(FileSearchTest, ListsSubFoldersAsPairsUpToTheLimit) {
  const Pairs all = {{"D:\\tree\\ALPHAD~1", "D:\\tree\\Alpha Dir"},
                     {"D:\\tree\\beta", ""},
                     {"D:\\tree\\dir.mp3", ""},
                     {"D:\\tree\\gamma", ""}};
  // The subfolders come back in listing order with the same short/long rule as files: only Alpha
  // Dir needs a short name.
  EXPECT_EQ(pairsOf(ListSubFolders("D:\\tree\\*", 5000), 4), all);
  EXPECT_EQ(ListSubFolders("D:\\tree\\*", 2).size(), 2u);
  // A pattern that names a file yields no folders.
  EXPECT_TRUE(ListSubFolders("D:\\tree\\x.mp3", 10).empty());
}

class FileOpThreadSearch : public FileSearchTest {
 protected:
  // Runs a search job to its end; the messages posted and the pairs of the last one's count.
  std::pair<std::vector<Posted>, Pairs> search(const std::string& wildcard, std::uint16_t count, bool subFolders,
                                               bool stopFirst = false) {
    const std::vector<std::string> sources = {wildcard};
    // The worker runs only after Resume, so calling Terminate before Resume lets stopFirst ask for
    // the stop before any searching.
    auto worker = TFileOpThread::Create(window_.handle(), sources, nullptr, count, subFolders);
    if (stopFirst) worker->Terminate();
    worker->Resume();
    std::vector<Posted> posted;
    // Messages with wParam 0 report progress, and the one with wParam 1 is the last; every message
    // must be WM_FILEOP_FIND.
    for (const platform::Message& message : window_.until([](const platform::Message& m) { return m.wParam == 1; })) {
      EXPECT_EQ(message.msg, WM_FILEOP_FIND);
      posted.emplace_back(message.wParam, message.lParam);
    }
    EXPECT_EQ(worker->WaitFor(), TFileOpThread::kSucceeded);
    EXPECT_TRUE(window_.drain().empty()) << "messages after the final one";
    // The final message's lParam is the total number of pairs in FindRecTable; with no messages
    // the total is 0.
    const long long total = posted.empty() ? 0 : posted.back().second;
    return {posted, pairsOf(FindRecTable, static_cast<std::size_t>(total))};
  }

  sim::MessageCapture window_;
};

TEST_F(FileOpThreadSearch, ReportsEachSubFolderThatAddedPairsThenTheTotal) {
  FindRecTable.resize(20);
  const auto [posted, pairs] = search("D:\\tree\\*.mp3", 20, true);
  // Alpha Dir\inner, then Alpha Dir itself, dir.mp3 and gamma; beta adds nothing.
  EXPECT_EQ(posted, (std::vector<Posted>{{0, 4}, {0, 4}, {0, 5}, {0, 6}, {1, 6}}));
  EXPECT_EQ(pairs, (Pairs{kLongSong, kX, kY, kZ, kU, kV}));
}

TEST_F(FileOpThreadSearch, WithoutSubFoldersOnlyTheFolderIsSearched) {
  FindRecTable.resize(20);
  const auto [posted, pairs] = search("D:\\tree\\*.mp3", 20, false);
  // Without subfolders only the final message comes, with the top folder's 2 pairs.
  EXPECT_EQ(posted, (std::vector<Posted>{{1, 2}}));
  EXPECT_EQ(pairs, (Pairs{kLongSong, kX}));
}

TEST_F(FileOpThreadSearch, CountThreeInAFolderOfFiveFindsThreeWithoutDescending) {
  FindRecTable.resize(3);
  const auto [posted, pairs] = search("D:\\five\\*.mp3", 3, true);
  // The count of 3 is used up in the top folder, so no subfolder is searched and no progress
  // message is posted.
  EXPECT_EQ(posted, (std::vector<Posted>{{1, 3}}));
  EXPECT_EQ(pairs, (Pairs{{"D:\\five\\a.mp3", ""}, {"D:\\five\\b.mp3", ""}, {"D:\\five\\c.mp3", ""}}));
}

TEST_F(FileOpThreadSearch, ATableSmallerThanTheCountIsNeverOverrun) {
  FindRecTable.resize(2);
  const auto [posted, pairs] = search("D:\\five\\*.mp3", 10, true);
  // The total is held to the table's 2 slots even though the count asks for 10, and the table is
  // not resized.
  EXPECT_EQ(posted, (std::vector<Posted>{{1, 2}}));
  EXPECT_EQ(FindRecTable.size(), 2u);
}

TEST_F(FileOpThreadSearch, AStoppedSearchListsNoSubFolders) {
  FindRecTable.resize(20);
  const auto [posted, pairs] = search("D:\\tree\\*.mp3", 20, true, true);
  // Even when stopped before it starts, the job still searches the top folder (total 2) but lists
  // no subfolders.
  EXPECT_EQ(posted, (std::vector<Posted>{{1, 2}}));
}

TEST_F(FileOpThreadSearch, ASearchThatFindsNothingPostsTheEndOnly) {
  FindRecTable.resize(20);
  const auto [posted, pairs] = search("D:\\tree\\*.wav", 20, true);
  // With no match the only message is the final one, with a total of 0.
  EXPECT_EQ(posted, (std::vector<Posted>{{1, 0}}));
}

}  // namespace
