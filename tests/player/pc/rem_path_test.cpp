#include "player/pc/RemPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/SimPlayer.h"

namespace {

using Pairs = std::vector<std::string>;

class RemPathTest : public ::testing::Test {
 protected:
  RemPathTest() {
    machine_.addDrive('D', "DATA", false);
    machine_.addDrive('E', "MORE", false);
    for (const char* folder : {"D/Music/Pop", "E/Other"}) {
      std::filesystem::create_directories(machine_.dir() + "/" + folder);
    }
  }

  sim::Machine machine_;
  TRemPath remPath_;
};

TEST_F(RemPathTest, SetRootFallsBackToCAndMakesOnePairPerRoot) {
  struct Row {
    std::string root;
    std::string given;
  };
  const Row rows[] = {
      {"d:", "d:\\"}, {"D:\\", "D:\\"}, {"", "C:\\"}, {"Q:", "C:\\"}, {"D:\\Gone", "C:\\"},
  };
  for (const Row& row : rows) {
    std::string root = row.root;
    remPath_.SetRoot(root);
    EXPECT_EQ(root, row.given) << row.root;
  }
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"D:\\=D:\\", "C:\\=C:\\"}));
}

TEST_F(RemPathTest, SetRootResetsAPairWhoseFolderIsGone) {
  remPath_.GetPathList() = {"D:\\=D:\\MUSIC\\POP\\", "E:\\=E:\\GONE\\", "C:\\="};
  for (const char* root : {"D:", "E:", "C:"}) {
    std::string given = root;
    remPath_.SetRoot(given);
  }
  // A folder that no longer exists, and an empty folder, are both reset to the root itself.
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"D:\\=D:\\MUSIC\\POP\\", "E:\\=E:\\", "C:\\=C:\\"}));
}

TEST_F(RemPathTest, SetLastPathRemembersFoldersOnTheCurrentRoot) {
  std::string root = "d:";
  remPath_.SetRoot(root);
  std::string path = "D:\\Music\\Pop";
  remPath_.SetLastPath(path);
  EXPECT_EQ(path, "D:\\Music\\Pop");
  // The argument is left as given, while the stored folder is upper-cased and ends in a backslash.
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"D:\\=D:\\MUSIC\\POP\\"}));
  // FindPair matches "d:" and "D:\" alike and returns -1 when the root has no pair.
  EXPECT_EQ(remPath_.FindPair("d:"), 0);
  EXPECT_EQ(remPath_.FindPair("D:\\"), 0);
  EXPECT_EQ(remPath_.FindPair("E:\\"), -1);

  std::string last;
  remPath_.GetLastPath(last);
  EXPECT_EQ(last, "D:\\MUSIC\\POP\\");
}

TEST_F(RemPathTest, SetLastPathOnAnotherDrive) {
  // The current root (C:\ while none was set) has no pair: nothing changes.
  std::string path = "E:\\Other";
  remPath_.SetLastPath(path);
  // With no pair for the current root, the path argument is cleared and no pair is added.
  EXPECT_EQ(path, "");
  EXPECT_TRUE(remPath_.GetPathList().empty());

  // With a pair, the pair is replaced without a drive test.
  std::string root = "D:";
  remPath_.SetRoot(root);
  path = "E:\\Other";
  remPath_.SetLastPath(path);
  EXPECT_EQ(path, "E:\\Other");
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"D:\\=E:\\OTHER\\"}));
}

TEST_F(RemPathTest, SetPair) {
  struct Row {
    std::string root, folder;
    int index;
  };
  const Row rows[] = {
      {"d:", "d:\\music", 0},        // new pair: the folder lies on the root
      {"E:", "D:\\Music", -1},       // not on the root
      {"e:\\", "", 1},               // an empty folder becomes the root
      {"D:", "D:\\Missing", 0},      // a missing folder too, replacing the pair
      {"", "C:\\", 2},               // an empty root becomes the default root
  };
  for (const Row& row : rows) {
    EXPECT_EQ(remPath_.SetPair(row.root, row.folder), row.index) << row.root << " " << row.folder;
  }
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"D:\\=D:\\", "E:\\=E:\\", "C:\\=C:\\"}));
}

TEST_F(RemPathTest, GetLastPathResetsAGoneFolderAndKeepsTheLastOne) {
  std::string root = "D:";
  remPath_.SetRoot(root);
  std::string path = "D:\\Music\\Pop";
  remPath_.SetLastPath(path);
  // Removing the host folder leaves the remembered folder missing.
  std::filesystem::remove(machine_.dir() + "/D/Music/Pop");

  std::string last;
  remPath_.GetLastPath(last);
  // The path comes back as it was last given to SetLastPath, not in its stored upper-case form,
  // while the pair is reset to its root.
  EXPECT_EQ(last, "D:\\Music\\Pop");
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"D:\\=D:\\"}));
}

TEST_F(RemPathTest, GetLastPathWithTheCurrentRootGone) {
  std::string root = "E:";
  remPath_.SetRoot(root);
  machine_.unplug('E');
  std::string last = "untouched";
  remPath_.GetLastPath(last);
  EXPECT_EQ(last, "");  // callers fall back to the root
  EXPECT_EQ(remPath_.GetPathList(), (Pairs{"E:\\=E:\\", "C:\\=C:\\"}));
}

}  // namespace
