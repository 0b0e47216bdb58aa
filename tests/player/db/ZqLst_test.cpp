/*
 * Tests the collection name list, a file made of a 512-byte checked header followed by one
 * zero-padded 64-byte name per entry. GoldenImage builds the expected bytes by hand and seals them
 * with the checked-image helper. The tests save names and reload them against that image, edit by
 * index, check that damaged images load empty, and check that an open list holds its file
 * exclusively and leaves a ".bak" copy when saving.
 */
#include "player/db/ZqLst.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/support/CheckedImage.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

const std::string kName70(70, 'n');

// "Fm Recorded", a four-byte name and a 70-byte name, by hand.
std::string GoldenImage() {
  std::string image(512 + 3 * 64, '\0');
  image.replace(512, 11, "Fm Recorded");
  image.replace(512 + 64, 4, "Jazz");
  image.replace(512 + 128, 64, kName70.substr(0, 64));
  // Seals the header with a count of 3 and sums over the whole image.
  sim::SealCheckedImage(image, 3, image.size());
  return image;
}

class ZqLstTest : public ::testing::Test {
 protected:
  sim::Machine machine;
  const std::string root = machine.addPlayer('E');
  const std::string listFile = root + "MYMUSIC\\DB\\MyCol.lst";
  const std::string hostListFile = machine.hostRoot('E') + "/MYMUSIC/DB/MyCol.lst";

  std::unique_ptr<TZqLst> Open(std::uint16_t maxEntries = 5000) {
    return std::make_unique<TZqLst>(listFile, maxEntries);
  }
  void WriteHost(const std::string& bytes) const {
    sim::WriteHostFile(hostListFile, bytes);
  }
  std::string ReadHost(const std::string& path) const {
    return sim::ReadHostFile(path);
  }
};

TEST_F(ZqLstTest, SavesAndLoadsTheHandBuiltImage) {
  {
    auto list = Open();
    EXPECT_TRUE(list->IsLoaded());  // a new list
    EXPECT_FALSE(list->FileExisted());
    list->Add("Fm Recorded");
    list->Add("Jazz");
    list->Add(kName70);
    // The name is cut to 64 bytes only when saved; in memory the 70-byte name stays whole.
    EXPECT_EQ(list->GetName(2), kName70);  // kept whole until saved
    ASSERT_TRUE(list->Save());
    // Save leaves the file read-only and hidden. Loading it again, checked below, leaves it
    // read-only only.
    EXPECT_EQ(platform::fileAttributes(listFile), platform::kAttrReadOnly | platform::kAttrHidden);
  }
  EXPECT_EQ(ReadHost(hostListFile), GoldenImage());
  auto list = Open();
  EXPECT_TRUE(list->IsLoaded());
  ASSERT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetName(0), "Fm Recorded");
  EXPECT_EQ(list->GetName(1), "Jazz");
  EXPECT_EQ(list->GetName(2), kName70.substr(0, 64));
  // An index past the end gives an empty name.
  EXPECT_EQ(list->GetName(3), "");
  EXPECT_EQ(platform::fileAttributes(listFile), platform::kAttrReadOnly);  // set when loaded
}

TEST_F(ZqLstTest, AnEmptyListIsAHeaderOfZeros) {
  Open()->Save();
  EXPECT_EQ(ReadHost(hostListFile), std::string(512, '\0'));
  auto list = Open();
  EXPECT_TRUE(list->IsLoaded());
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ZqLstTest, NamesAreCutOnCharacterBoundaries) {
  // Code page 932 has two-byte characters. Here the name's 64th byte would be the first half of
  // one, so the whole character is dropped and 63 bytes remain.
  machine.setCodePage(932);
  {
    auto list = Open();
    list->Add(std::string(63, 'a') + "\x82\xA0");
    list->Save();
  }
  EXPECT_EQ(Open()->GetName(0), std::string(63, 'a'));
}

TEST_F(ZqLstTest, EditsByIndex) {
  auto list = Open(2);
  // Add and Delete return the new count, or -1 when the list is full or the index is out of range;
  // SetName ignores bad indexes.
  EXPECT_EQ(list->Delete(0), -1);
  EXPECT_EQ(list->Add("A"), 1);
  EXPECT_EQ(list->Add("B"), 2);
  EXPECT_EQ(list->Add("C"), -1);
  list->SetName(1, "b");
  list->SetName(2, "none");
  list->SetName(-1, "none");
  EXPECT_EQ(list->Delete(2), -1);
  EXPECT_EQ(list->Delete(0), 1);
  EXPECT_EQ(list->GetName(0), "b");
  list->Clear();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ZqLstTest, DamagedFilesOpenEmptyAndNotLoaded) {
  const std::string golden = GoldenImage();
  std::string twoOfThree = golden.substr(0, 512 + 128);
  sim::SealCheckedImage(twoOfThree, 3, twoOfThree.size());
  std::string badHeader = golden;
  badHeader[100] = 7;
  std::string badBody = golden;
  badBody[520] ^= 1;
  std::string huge = golden;
  // These counts are too large for the file but are sealed with valid sums over the header alone,
  // so only the count itself is wrong.
  sim::SealCheckedImage(huge, 0x10000, 512);
  std::string wraps = golden;
  sim::SealCheckedImage(wraps, 0xFFFFFFFF, 512);
  const std::pair<const char*, std::string> rows[] = {
      {"empty file", ""},          {"100 bytes", golden.substr(0, 100)},
      {"count 3, two names", twoOfThree}, {"header sum", badHeader},
      {"body sum", badBody},       {"count 65536", huge},
      {"count 2^32-1", wraps},
  };
  for (const auto& [what, image] : rows) {
    SCOPED_TRACE(what);
    WriteHost(image);
    auto list = Open();
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_EQ(list->GetCount(), 0);
    // ParseImage rejects the same bytes without any file involved.
    EXPECT_FALSE(TZqLst::ParseImage(image).has_value());
  }
}

TEST_F(ZqLstTest, HoldsTheFileExclusively) {
  WriteHost(GoldenImage());
  {
    auto list = Open();
    EXPECT_TRUE(list->FileExisted());
    const auto other = [&] {
      return platform::File::open(listFile, platform::kAccessRead, platform::kShareReadWrite,
                                  platform::Disposition::OpenExisting);
    };
    // While a list is open, its file cannot be opened again even with read and write sharing, and
    // a second list on the same path throws.
    EXPECT_FALSE(other().isOpen());
    try {
      Open();
      ADD_FAILURE() << "a held list opened twice";
    } catch (const platform::EAssertionFailed& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith("FileCreate error:32"));
    }
    list->Save();
    EXPECT_FALSE(other().isOpen());
  }
  // Saving over an existing file first keeps its old content in a ".bak" copy.
  EXPECT_EQ(ReadHost(hostListFile + ".bak"), GoldenImage());
  // An empty path throws rather than giving a list that cannot be saved.
  EXPECT_THROW(TZqLst("", 10), platform::EAssertionFailed);
}

}  // namespace
