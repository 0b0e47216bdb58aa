#include "player/files/PlayerFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

constexpr const char* kFile = "F:\\MYMUSIC\\DB\\ZQ.GDD";
constexpr const char* kBackup = "F:\\MYMUSIC\\DB\\ZQ.GDD.bak";
constexpr const char* kFolder = "F:\\MYMUSIC\\DB";

class SavePlayerFileTest : public ::testing::Test {
 protected:
  SavePlayerFileTest() { machine_.addPlayer('F'); }

  std::string hostDb(const std::string& name) const {
    return machine_.hostRoot('F') + "/MYMUSIC/DB/" + name;
  }

  std::string readHost(const std::string& name) const {
    return sim::ReadHostFile(hostDb(name));
  }

  sim::Machine machine_;
};

TEST_F(SavePlayerFileTest, OwnerKeepsTheNewFileLockedAcrossSaves) {
  platform::File held;
  const std::string first(600, 'A');
  const std::string second(520, 'B');
  const std::string third(512, 'C');

  ASSERT_TRUE(SavePlayerFile(kFile, first, &held));
  EXPECT_TRUE(held.isOpen());
  EXPECT_EQ(readHost("ZQ.GDD"), first);
  EXPECT_FALSE(platform::fileExists(kBackup));

  ASSERT_TRUE(SavePlayerFile(kFile, second, &held));
  ASSERT_TRUE(SavePlayerFile(kFile, third, &held));
  EXPECT_EQ(readHost("ZQ.GDD"), third);
  EXPECT_EQ(readHost("ZQ.GDD.bak"), second);

  // The owner's handle is the new file, and it still holds the lock.
  ASSERT_TRUE(held.isOpen());
  EXPECT_EQ(held.readAll(), third);
  platform::File other = platform::File::open(kFile, platform::kAccessRead, platform::kShareNone,
                                              platform::Disposition::OpenExisting);
  EXPECT_FALSE(other.isOpen());
  EXPECT_EQ(other.error(), platform::kErrorSharingViolation);

  EXPECT_EQ(platform::fileAttributes(kFile), platform::kAttrReadOnly | platform::kAttrHidden);
  EXPECT_EQ(platform::fileAttributes(kFolder),
            platform::kAttrDirectory | platform::kAttrReadOnly | platform::kAttrHidden);
}

TEST_F(SavePlayerFileTest, SavesWithoutAnOwnerHandle) {
  ASSERT_TRUE(SavePlayerFile(kFile, "one"));
  ASSERT_TRUE(SavePlayerFile(kFile, "two"));
  EXPECT_EQ(readHost("ZQ.GDD"), "two");
  EXPECT_EQ(readHost("ZQ.GDD.bak"), "one");
  // Nobody holds it now.
  EXPECT_TRUE(platform::File::open(kFile, platform::kAccessRead, platform::kShareNone,
                                   platform::Disposition::OpenExisting)
                  .isOpen());
}

TEST_F(SavePlayerFileTest, WritesNothingWhenThePlayerIsGone) {
  ASSERT_TRUE(SavePlayerFile(kFile, "kept"));
  machine_.unplug('F');
  EXPECT_FALSE(SavePlayerFile(kFile, "lost"));
  machine_.plugIn('F');
  EXPECT_EQ(readHost("ZQ.GDD"), "kept");
  EXPECT_FALSE(platform::fileExists(kBackup));
}

TEST_F(SavePlayerFileTest, StillWritesWhenTheBackupCannotBeMade) {
  ASSERT_TRUE(SavePlayerFile(kFile, "old"));
  // A folder in the ".bak"'s place can be neither deleted as a file nor renamed onto.
  std::filesystem::create_directory(hostDb("ZQ.GDD.bak"));
  platform::File held;
  ASSERT_TRUE(SavePlayerFile(kFile, "new", &held));
  EXPECT_EQ(readHost("ZQ.GDD"), "new");
  EXPECT_TRUE(held.isOpen());
  EXPECT_EQ(platform::fileAttributes(kFile), platform::kAttrReadOnly | platform::kAttrHidden);
}

}  // namespace
