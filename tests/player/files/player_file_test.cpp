/*
 * Tests SavePlayerFile and OpenHeldPlayerFile on a simulated player on F:. SavePlayerFile writes a
 * new image and, from the second save on, keeps the replaced image as ".bak". It leaves the file
 * and its folder read-only and hidden. When given a platform::File, it leaves that handle open on
 * the new file without sharing. OpenHeldPlayerFile opens or creates a file exclusively and reports
 * whether it existed. THeldContent chooses whether the file is read and which attributes it keeps.
 * THeldOpenFailure chooses whether a sharing failure raises.
 */
#include "player/files/PlayerFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/Exceptions.h"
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
  // The sizes shrink from one save to the next, so any tail left over from a longer earlier image
  // would show in the comparisons.
  const std::string first(600, 'A');
  const std::string second(520, 'B');
  const std::string third(512, 'C');

  ASSERT_TRUE(SavePlayerFile(kFile, first, &held));
  EXPECT_TRUE(held.isOpen());
  EXPECT_EQ(readHost("ZQ.GDD"), first);
  // The first save has no earlier image to keep.
  EXPECT_FALSE(platform::fileExists(kBackup));

  ASSERT_TRUE(SavePlayerFile(kFile, second, &held));
  ASSERT_TRUE(SavePlayerFile(kFile, third, &held));
  EXPECT_EQ(readHost("ZQ.GDD"), third);
  // The backup holds only the image just replaced, so after three saves the first image is gone.
  EXPECT_EQ(readHost("ZQ.GDD.bak"), second);

  // The owner's handle is the new file, and it still holds the lock.
  ASSERT_TRUE(held.isOpen());
  // The held handle reads the third image, so it follows the new file rather than the one renamed
  // to ".bak".
  EXPECT_EQ(held.readAll(), third);
  // An exclusive open by anyone else fails while the owner's handle stays open.
  platform::File other = platform::File::open(kFile, platform::kAccessRead, platform::kShareNone,
                                              platform::Disposition::OpenExisting);
  EXPECT_FALSE(other.isOpen());
  EXPECT_EQ(other.error(), platform::kErrorSharingViolation);

  EXPECT_EQ(platform::fileAttributes(kFile), platform::kAttrReadOnly | platform::kAttrHidden);
  EXPECT_EQ(platform::fileAttributes(kFolder),
            platform::kAttrDirectory | platform::kAttrReadOnly | platform::kAttrHidden);
}

TEST_F(SavePlayerFileTest, SavesWithoutAnOwnerHandle) {
  // Without a handle the file is closed after each save, so another exclusive open succeeds.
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
  // The save fails while F: is unplugged. After plugging back in, the old image is intact and
  // there is no ".bak", so the failed save did not move the old file aside.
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
  // The failed backup does not stop the save: it still returns true, writes the image, holds the
  // file and sets the attributes.
  ASSERT_TRUE(SavePlayerFile(kFile, "new", &held));
  EXPECT_EQ(readHost("ZQ.GDD"), "new");
  EXPECT_TRUE(held.isOpen());
  EXPECT_EQ(platform::fileAttributes(kFile), platform::kAttrReadOnly | platform::kAttrHidden);
}

// The owners of held files differ in what becomes of an existing file's
// content: the lists make it read-only again, the databases leave it writable,
// and a list database opened for a rebuild does not read it at all.
TEST_F(SavePlayerFileTest, HeldFileContentAsTheOwnerAsks) {
  const struct {
    THeldContent content;
    std::optional<std::string> image;
    std::uint32_t attributes;
  } rows[] = {
      {THeldContent::kLeave, std::nullopt, platform::kAttrArchive},
      {THeldContent::kRead, "image", platform::kAttrArchive},
      {THeldContent::kReadThenReadOnly, "image", platform::kAttrReadOnly},
  };
  // SavePlayerFile leaves the file read-only and hidden. Each content mode clears that on opening.
  // kReadThenReadOnly puts back read-only but not hidden.
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.content));
    ASSERT_TRUE(SavePlayerFile(kFile, "image"));
    THeldPlayerFile held = OpenHeldPlayerFile(kFile, THeldOpenFailure::kRaise, row.content);
    EXPECT_TRUE(held.file.isOpen());
    EXPECT_TRUE(held.existed);
    EXPECT_EQ(held.image, row.image);
    EXPECT_EQ(platform::fileAttributes(kFile), row.attributes);
    // While held opens the file, a second open gets a sharing violation. kRaiseWhenAbsent returns
    // it as an unopened file instead of raising. held goes out of scope at the end of the row,
    // which frees the file for the next row's save.
    EXPECT_EQ(OpenHeldPlayerFile(kFile, THeldOpenFailure::kRaiseWhenAbsent, row.content).file.error(),
              platform::kErrorSharingViolation);
  }
}

TEST_F(SavePlayerFileTest, HeldFileIsCreatedEmptyAndUnread) {
  // A file that did not exist is created empty. Even with kRead there is no image to return.
  const THeldPlayerFile held =
      OpenHeldPlayerFile(kFile, THeldOpenFailure::kRaise, THeldContent::kRead);
  EXPECT_TRUE(held.file.isOpen());
  EXPECT_FALSE(held.existed);
  EXPECT_FALSE(held.image.has_value());
  EXPECT_EQ(readHost("ZQ.GDD"), "");
}

// The song database reads a file another owner holds as empty; the lists
// raise. A file that cannot be created raises for both.
TEST_F(SavePlayerFileTest, HeldFileThatCannotBeOpenedRaisesAsTheOwnerAsks) {
  ASSERT_TRUE(SavePlayerFile(kFile, "image"));
  const THeldPlayerFile first =
      OpenHeldPlayerFile(kFile, THeldOpenFailure::kRaise, THeldContent::kRead);
  // Under kRaise the sharing failure raises, and its message starts with the failed create and its
  // error code.
  try {
    OpenHeldPlayerFile(kFile, THeldOpenFailure::kRaise, THeldContent::kRead);
    ADD_FAILURE() << "a held file opened twice";
  } catch (const platform::EAssertionFailed& e) {
    EXPECT_THAT(e.what(), ::testing::StartsWith("FileCreate error:32"));
  }
  const THeldPlayerFile second =
      OpenHeldPlayerFile(kFile, THeldOpenFailure::kRaiseWhenAbsent, THeldContent::kRead);
  EXPECT_FALSE(second.file.isOpen());
  EXPECT_TRUE(second.existed);
  EXPECT_FALSE(second.image.has_value());
  // A file whose folder does not exist, or an empty path, cannot be created. That raises under
  // either failure mode.
  for (const THeldOpenFailure onFailure : {THeldOpenFailure::kRaise, THeldOpenFailure::kRaiseWhenAbsent}) {
    EXPECT_THROW(OpenHeldPlayerFile("F:\\NOFOLDER\\ZQ.GDD", onFailure, THeldContent::kRead),
                 platform::EAssertionFailed);
    EXPECT_THROW(OpenHeldPlayerFile("", onFailure, THeldContent::kRead), platform::EAssertionFailed);
  }
}

}  // namespace
