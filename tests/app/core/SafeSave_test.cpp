// Saving an edited file through a temporary file: the old version survives
// every failure, and nothing is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/SafeSave.h"
#include "platform/FileSystem.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SimPlayer.h"

namespace {

// Each test gets a simulated machine with drive D and an empty NOTES folder. Read and Write go
// straight to the host files behind it, bypassing the code under test.
class SafeSaving : public testing::Test {
 protected:
  SafeSaving() {
    machine_.addDrive('D');
    std::filesystem::create_directories(machine_.hostPath('D', "NOTES"));
  }

  // Binary mode writes the bytes unchanged, with no newline translation.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(machine_.hostPath('D', "NOTES\\" + name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(machine_.hostPath('D', "NOTES\\" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }
  // The long names in the folder.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    // Lists through the platform layer, so the result is what the simulated drive holds, including
    // any temporary file left behind.
    for (const platform::DirEntry& entry : platform::listDirectory("D:\\NOTES\\*")) names.push_back(entry.longName);
    return names;
  }

  sim::Machine machine_;
};

TEST_F(SafeSaving, CreatesAMissingFile) {
  EXPECT_TRUE(SafeSave("D:\\NOTES\\new.vcf", "BEGIN:VCARD\r\n"));
  EXPECT_EQ(Read("new.vcf"), "BEGIN:VCARD\r\n");
  // The folder holding only the target shows that no temporary file remained.
  EXPECT_EQ(Entries(), std::vector<std::string>{"new.vcf"});
}

TEST_F(SafeSaving, ReplacesAFileKeepingItsAttributes) {
  // The old contents are longer than the new ones, so a leftover tail would show in the read-back.
  Write("card.vcf", "old contents, longer than the new");
  ASSERT_TRUE(platform::setFileAttributes("D:\\NOTES\\card.vcf", platform::kAttrHidden));
  EXPECT_TRUE(SafeSave("D:\\NOTES\\card.vcf", "new"));
  EXPECT_EQ(Read("card.vcf"), "new");
  // The hidden attribute carries over to the new file, and the archive attribute is added.
  EXPECT_EQ(platform::fileAttributes("D:\\NOTES\\card.vcf"), platform::kAttrHidden | platform::kAttrArchive);
  EXPECT_EQ(Entries(), std::vector<std::string>{"card.vcf"});
}

TEST_F(SafeSaving, PassesOverATemporaryFileLeftBehind) {
  // A "~SAVE0.TMP" already present is neither overwritten nor removed, and the save still
  // succeeds.
  Write("~SAVE0.TMP", "left by a crash");
  EXPECT_TRUE(SafeSave("D:\\NOTES\\a.txt", "note"));
  EXPECT_EQ(Read("a.txt"), "note");
  EXPECT_EQ(Read("~SAVE0.TMP"), "left by a crash");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "~SAVE0.TMP"}));
}

TEST_F(SafeSaving, RefusesAReadOnlyFile) {
  Write("event.vcs", "old");
  ASSERT_TRUE(platform::setFileAttributes("D:\\NOTES\\event.vcs", platform::kAttrReadOnly));
  // A read-only target is refused with its contents, attributes and folder unchanged.
  EXPECT_FALSE(SafeSave("D:\\NOTES\\event.vcs", "new"));
  EXPECT_EQ(Read("event.vcs"), "old");
  EXPECT_EQ(platform::fileAttributes("D:\\NOTES\\event.vcs"), platform::kAttrReadOnly);
  EXPECT_EQ(Entries(), std::vector<std::string>{"event.vcs"});
}

// A write that comes back short (a full disk) keeps the old file.
TEST_F(SafeSaving, KeepsTheOldFileWhenTheWriteIsShort) {
  Write("note.txt", "the old note");
  // Files are capped at 100 bytes while 1000 are written, so the write comes back short; the
  // lambda's outcome is carried out as a string.
  const std::string outcome = sim::RunWithFileSizeLimit(100, [] {
    return SafeSave("D:\\NOTES\\note.txt", std::string(1000, 'x')) ? "saved" : "refused";
  });
  EXPECT_EQ(outcome, "refused");
  EXPECT_EQ(Read("note.txt"), "the old note");
  EXPECT_EQ(Entries(), std::vector<std::string>{"note.txt"});
}

TEST_F(SafeSaving, FailsWhenTheDriveIsGone) {
  // The save fails with the drive unplugged, and once the drive is back nothing has been created
  // on it.
  machine_.unplug('D');
  EXPECT_FALSE(SafeSave("D:\\NOTES\\note.txt", "text"));
  machine_.plugIn('D');
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
