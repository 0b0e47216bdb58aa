/*
 * Tests the ZqUtil file helpers on a simulated data drive D:. It covers whole-file writes, block
 * copies that report progress, numbered unique names, detecting a file in use, long names, product
 * version text and a time-stamp name. The fixture reads and writes the drive's backing folder on
 * the host directly, so each check sees the real bytes without the platform layer.
 * sim::RunWithFileSizeLimit runs a body under a cap on file size to force short writes, and the
 * body's returned text carries the outcome back. One test forks a child process to hold a file
 * open.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "platform/ProductVersion.h"
#include "player/files/ZqUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

class ZqUtilFile : public ::testing::Test {
 protected:
  ZqUtilFile() { machine_.addDrive('D', "DATA", false); }

  std::string host(const std::string& name) const { return machine_.hostRoot('D') + "/" + name; }

  void writeHost(const std::string& name, const std::string& bytes) const {
    sim::WriteHostFile(host(name), bytes);
  }

  std::string readHost(const std::string& name) const {
    return sim::ReadHostFile(host(name));
  }

  bool existsHost(const std::string& name) const { return std::filesystem::exists(host(name)); }

  sim::Machine machine_;
};

// Byte i is i*7 plus i/256, truncated to a char. The i/256 term shifts the sequence by one every
// 256 bytes, so a byte copied to the wrong offset in another block does not compare equal.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

TEST_F(ZqUtilFile, WriteWholeFileRewritesFromTheStartAndTruncates) {
  writeHost("a.bin", "0123456789");
  platform::File file = platform::File::open("D:\\a.bin", platform::kAccessReadWrite,
                                             platform::kShareNone, platform::Disposition::OpenExisting);
  ASSERT_TRUE(file.isOpen());
  // The position is left at 7 on purpose. The result "abc" shows that the write starts from offset
  // 0 and truncates the file, rather than giving "0123456abc" or "abc3456789".
  file.seek(7);
  WriteWholeFile(file, "abc", 3);
  file.close();
  EXPECT_EQ(readHost("a.bin"), "abc");
}

TEST_F(ZqUtilFile, WriteWholeFileRaisesOnAShortWrite) {
  // 300 bytes against a 100-byte cap forces a short write, which WriteWholeFile turns into
  // EAssertionFailed.
  const std::string raised = sim::RunWithFileSizeLimit(100, [] {
    platform::File file = platform::File::open("D:\\big.bin", platform::kAccessReadWrite,
                                               platform::kShareNone,
                                               platform::Disposition::CreateAlways);
    const std::string bytes = Pattern(300);
    try {
      WriteWholeFile(file, bytes.data(), bytes.size());
    } catch (const platform::EAssertionFailed& error) {
      return std::string(error.what());
    }
    return std::string("nothing raised");
  });
  // The text names the system's code for a full disk, then where it was raised.
  EXPECT_EQ(raised.rfind("File Write Size Error:112 (", 0), 0u) << raised;
}

TEST_F(ZqUtilFile, WriteFileByPathCreatesOrTruncates) {
  WriteFileByPath("D:\\new.bin", "12345", 5);
  EXPECT_EQ(readHost("new.bin"), "12345");
  // The upper-case path reaches the same entry, and the file is truncated to the new two bytes.
  WriteFileByPath("D:\\NEW.BIN", "ab", 2);
  EXPECT_EQ(readHost("new.bin"), "ab");
  ASSERT_TRUE(platform::setFileAttributes("D:\\new.bin", platform::kAttrReadOnly));
  // A read-only target raises EInOutError and keeps its old content.
  EXPECT_THROW(WriteFileByPath("D:\\new.bin", "x", 1), platform::EInOutError);
  EXPECT_EQ(readHost("new.bin"), "ab");
}

TEST_F(ZqUtilFile, CopyFileBlocksCopiesEveryByteTellingEachBlock) {
  struct Row {
    std::size_t size;
    std::vector<std::uint64_t> told;
  };
  // Blocks are 1024 bytes, and the listener receives the running total after each block. A source
  // of 3000 bytes reports 1024, 2048 and 3000. An empty source reports nothing.
  const Row rows[] = {
      {0, {}}, {1, {1}}, {1023, {1023}}, {1024, {1024}}, {1025, {1024, 1025}}, {3000, {1024, 2048, 3000}},
  };
  for (const Row& row : rows) {
    writeHost("source.bin", Pattern(row.size));
    // The old target is longer than the small sources, so an equal result proves the target is
    // truncated.
    writeHost("target.bin", "old content that is longer than some sources");
    std::vector<std::uint64_t> told;
    CopyFileBlocks("D:\\source.bin", "D:\\target.bin", [&told](std::uint64_t copied) { told.push_back(copied); });
    EXPECT_EQ(readHost("target.bin"), Pattern(row.size)) << row.size;
    EXPECT_EQ(told, row.told) << row.size;
  }
  // Without a listener it copies all the same.
  CopyFileBlocks("D:\\source.bin", "D:\\copy.bin");
  EXPECT_EQ(readHost("copy.bin"), Pattern(3000));
}

TEST_F(ZqUtilFile, NumberedNamesSkipEveryTakenEntry) {
  struct Row {
    std::vector<std::string> taken;  // files, or folders when ending in "/"
    const char* path;
    unsigned lastNumber;
    std::optional<std::string> name;
  };
  // A "_N" goes before the last extension, counting from 0. Taken names are matched without case,
  // folders count as taken, and lastNumber is included in the search. With lastNumber 1 and "x_0"
  // and "x_1" both taken, no file is made.
  const Row rows[] = {
      {{}, "D:\\x.mp3", 5, "D:\\x.mp3"},
      {{"x.mp3"}, "D:\\x.mp3", 5, "D:\\x_0.mp3"},
      {{"X.MP3", "x_0.mp3"}, "D:\\x.mp3", 5, "D:\\x_1.mp3"},
      {{"x.mp3", "x_0.mp3/"}, "D:\\x.mp3", 5, "D:\\x_1.mp3"},
      {{"a.b.c"}, "D:\\a.b.c", 5, "D:\\a.b_0.c"},
      {{"noext"}, "D:\\noext", 5, "D:\\noext_0"},
      {{"x.mp3", "x_0.mp3", "x_1.mp3"}, "D:\\x.mp3", 1, std::nullopt},
  };
  for (const Row& row : rows) {
    // Each row starts from an empty drive folder so that entries from earlier rows cannot count as
    // taken.
    std::filesystem::remove_all(machine_.hostRoot('D'));
    std::filesystem::create_directories(machine_.hostRoot('D'));
    for (const std::string& name : row.taken) {
      if (name.back() == '/') {
        std::filesystem::create_directories(host(name));
      } else {
        writeHost(name, "taken");
      }
    }
    const std::optional<TNumberedFile> created =
        CreateNumberedFile(row.path, row.lastNumber, platform::kAccessWrite, platform::kShareNone);
    ASSERT_EQ(created.has_value(), row.name.has_value()) << row.path << " " << row.taken.size();
    if (created) {
      EXPECT_EQ(created->name, *row.name);
      EXPECT_TRUE(created->file.isOpen()) << created->name;
    }
    // The taken entries are left as they were.
    for (const std::string& name : row.taken) {
      if (name.back() != '/') {
        EXPECT_EQ(readHost(name), "taken") << name;
      }
    }
  }
}

TEST_F(ZqUtilFile, CopyFileBlocksDoesNothingWithoutASource) {
  // A missing source creates no target at all.
  CopyFileBlocks("D:\\missing.bin", "D:\\target.bin");
  EXPECT_FALSE(existsHost("target.bin"));
}

TEST_F(ZqUtilFile, CopyFileBlocksIntoAMadeFileErasesItWithoutASource) {
  std::optional<TNumberedFile> made =
      CreateNumberedFile("D:\\target.bin", 0, platform::kAccessWrite, platform::kShareNone);
  ASSERT_TRUE(made && made->file.isOpen());
  // The target was already made, so a missing source raises EInOutError and the target is deleted
  // by its name.
  EXPECT_THROW(CopyFileBlocksInto("D:\\missing.bin", made->file, made->name), platform::EInOutError);
  EXPECT_FALSE(existsHost("target.bin"));
}

TEST_F(ZqUtilFile, CopyFileBlocksErasesTheTargetAfterAShortBlock) {
  writeHost("source.bin", Pattern(3000));
  // The second block of 1024 bytes is cut short at 1500.
  const std::string raised = sim::RunWithFileSizeLimit(1500, [] {
    try {
      CopyFileBlocks("D:\\source.bin", "D:\\target.bin");
    } catch (const platform::EInOutError& error) {
      return std::string(error.what()) + " code " + std::to_string(error.code());
    }
    return std::string("nothing raised");
  });
  EXPECT_EQ(raised, "Error copying file code " + std::to_string(platform::kErrorDiskFull));
  EXPECT_FALSE(existsHost("target.bin"));
  EXPECT_EQ(readHost("source.bin"), Pattern(3000));
}

TEST_F(ZqUtilFile, IsFileInUseLeavesAReadOnlyFileReadOnly) {
  EXPECT_FALSE(IsFileInUse("D:\\missing.bin"));
  writeHost("ro.bin", "x");
  const std::uint32_t attributes = platform::kAttrReadOnly | platform::kAttrHidden;
  ASSERT_TRUE(platform::setFileAttributes("D:\\ro.bin", attributes));
  // A read-only, hidden file counts as not in use, and its attributes read back unchanged after
  // the check.
  EXPECT_FALSE(IsFileInUse("D:\\ro.bin"));
  EXPECT_EQ(platform::fileAttributes("D:\\ro.bin"), attributes);
}

TEST_F(ZqUtilFile, IsFileInUseSeesAnotherProcessHoldingTheFile) {
  writeHost("held.bin", "x");
  int ready[2];
  int release[2];
  // The ready pipe tells the parent that the child has opened the file. The release pipe keeps the
  // child, and its exclusive handle, alive until the parent has checked.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    platform::File file = platform::File::open("D:\\held.bin", platform::kAccessReadWrite,
                                               platform::kShareNone,
                                               platform::Disposition::OpenExisting);
    const char opened = file.isOpen() ? '1' : '0';
    char go = 0;
    if (write(ready[1], &opened, 1) != 1 || read(release[0], &go, 1) != 1) _exit(2);
    _exit(0);
  }
  char opened = 0;
  ASSERT_EQ(read(ready[0], &opened, 1), 1);
  ASSERT_EQ(opened, '1');
  EXPECT_TRUE(IsFileInUse("D:\\held.bin"));
  ASSERT_EQ(write(release[1], "g", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the child has exited and its handle is gone, the file no longer counts as in use.
  EXPECT_FALSE(IsFileInUse("D:\\held.bin"));
  for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(ZqUtilFile, GetLongFileNameGivesTheEntrysName) {
  writeHost("Long File Name.mp3", "x");
  const std::optional<std::string> shortPath = platform::shortPath("D:\\Long File Name.mp3");
  ASSERT_TRUE(shortPath);
  ASSERT_NE(*shortPath, "D:\\Long File Name.mp3");
  struct Row {
    std::string path;
    bool found;
    std::string result;
  };
  // A found entry gives the entry's own name and letter case without its folder. A missing file or
  // a wildcard returns false and sets result to the path as given.
  const Row rows[] = {
      {*shortPath, true, "Long File Name.mp3"},
      {"D:\\long file name.MP3", true, "Long File Name.mp3"},
      {"D:\\missing.mp3", false, "D:\\missing.mp3"},
      {"D:\\*.mp3", false, "D:\\*.mp3"},
      {"D:\\Long File Name.mp?", false, "D:\\Long File Name.mp?"},
  };
  for (const Row& row : rows) {
    std::string result = "old";
    EXPECT_EQ(GetLongFileName(row.path, result), row.found) << row.path;
    EXPECT_EQ(result, row.result);
  }
}

TEST_F(ZqUtilFile, ProductVersionTextIsHexadecimal) {
  // The block is assembled at run time so that this program holds no marker of its own.
  std::string marker = "lvx-product-ver";
  for (char& c : marker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  marker.push_back('\0');
  const std::string parts = {2, 0, 0, 0, 16, 0, 0, 0};  // 2.0.16.0, u16 little-endian
  writeHost("app.exe", "MZ padding" + marker + parts + "tail");
  // The third part, 16, is printed in hexadecimal as 10. A file without the marker gives empty
  // text.
  EXPECT_EQ(GetProductVersionText("D:\\app.exe"), "2.0.10.0");
  writeHost("plain.exe", "MZ no version here");
  EXPECT_EQ(GetProductVersionText("D:\\plain.exe"), "");
}

TEST(ZqUtilTime, TimeStampNameIsTheLocalTimeInDigits) {
  // The local time is read before the name is made, and the test compares the first four digits of
  // the year with the start of the name.
  const platform::SystemTime before = platform::localTime();
  const std::string name = MakeTimeStampName();
  ASSERT_GE(name.size(), 4u + 5);
  for (const char c : name) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << name;
  EXPECT_EQ(name.substr(0, 4), std::to_string(before.year).substr(0, 4));
}

}  // namespace
