/*
 * Tests of TSettings, which reads an ini file on construction and writes it back on destruction.
 * The file holds a language index, saved paths and a last path. Saved path entries are upper-cased
 * and sorted, entries already in the file are kept, and the last path is written as given.
 */
#include "app/core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Drives.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempFolder.h"

namespace {

class SettingsFile : public testing::Test {
 protected:
  std::string WinPath() const { return platform::toWindowsPath(folder_.file("Lumivox.ini")).value(); }
  std::string Content() const { return sim::ReadHostFile(folder_.file("Lumivox.ini")); }
  void Write(const std::string& content) const { folder_.write("Lumivox.ini", content); }

  sim::TempFolder folder_{"lumivox-ini"};
};

TEST_F(SettingsFile, WithoutAFileStartsEmptyAndWritesItAtTheEnd) {
  // A stale entry checks that LoadPaths replaces the vector's contents rather than appending to
  // them.
  std::vector<std::string> paths = {"stale=entry"};
  {
    TSettings settings(WinPath());
    EXPECT_EQ(settings.LanguageIndex, -1);
    settings.LoadPaths(paths);
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(settings.LastPath, "C:\\");
    // Nothing is written while the object lives; the destructor writes the file.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("Lumivox.ini")));
  }
  // With nothing loaded, only the language section is written, holding the default -1.
  EXPECT_EQ(Content(), "[LANGUAGE]\r\nLAST_LANGUAGE=-1\r\n\r\n");
}

TEST_F(SettingsFile, SavesPathsInUpperCaseSortedAndKeepsDroppedOnes) {
  Write("[LANGUAGE]\r\nLAST_LANGUAGE=x\r\n[path]\r\nE:\\=E:\\OLD\\\r\n");
  {
    TSettings settings(WinPath());
    EXPECT_EQ(settings.LanguageIndex, -1);  // not a number
    std::vector<std::string> paths;
    settings.LoadPaths(paths);
    EXPECT_EQ(paths, (std::vector<std::string>{"E:\\=E:\\OLD\\"}));
    // SavePaths sorts the caller's vector in place. The entry without an equals sign stays in the
    // vector but is not written to the file, and the file's existing E: entry is kept ahead of the
    // new ones.
    paths = {"f:\\=f:\\songs\\", "no equals sign", "d:\\=d:\\music\\"};
    ASSERT_TRUE(settings.SavePaths(paths, "d:\\music\\"));
    EXPECT_EQ(paths, (std::vector<std::string>{"d:\\=d:\\music\\", "f:\\=f:\\songs\\", "no equals sign"}));
    settings.LanguageIndex = 2;
  }
  EXPECT_EQ(Content(),
            "[LANGUAGE]\r\nLAST_LANGUAGE=2\r\n\r\n"
            "[path]\r\nE:\\=E:\\OLD\\\r\nD:\\=D:\\MUSIC\\\r\nF:\\=F:\\SONGS\\\r\n\r\n"
            "[lpath]\r\nLAST_PATH=d:\\music\\\r\n\r\n");
  // A second object reads back the language, the last path and all three saved paths.
  TSettings again(WinPath());
  EXPECT_EQ(again.LanguageIndex, 2);
  std::vector<std::string> paths;
  again.LoadPaths(paths);
  EXPECT_EQ(again.LastPath, "d:\\music\\");
  EXPECT_EQ(paths.size(), 3u);
}

}  // namespace
