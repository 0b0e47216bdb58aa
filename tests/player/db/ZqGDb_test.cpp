/*
 * Tests TZqGDb, the player's song database file, against hand-built images. Such an image is a
 * 512-byte header followed by fixed-size records, and the field layout depends on which kinds the
 * mask makes active. The fixture opens a database under a simulated player's music folder. Its
 * helpers write or read the host-side file, so tests can plant damaged images or compare saved
 * bytes. The tests cover saving and loading, refusing damaged files, the rules for adding,
 * deleting and editing records, wildcard search, path lookups and the exclusive hold on the file.
 */
#include "player/db/ZqGDb.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"
#include "tests/support/CheckedImage.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

// Every kind but the year, whose 8 bytes then leave the record layout.
constexpr std::uint16_t kNoYear = kGdbAllKinds & ~(1u << kGdbYear);

TGdbRecStrings Record(std::array<std::string, kGdbKindCount> fields) {
  TGdbRecStrings strings;
  strings.byKind = std::move(fields);
  return strings;
}

// A record with the given folder and name; the other fields filled.
TGdbRecStrings Song(const std::string& folder, const std::string& name, const std::string& title = "T",
                    const std::string& artist = "A", const std::string& album = "L") {
  // Fields go in kind order: folder, file name, title, album, artist, genre, track, year and the
  // reserved field.
  return Record({folder, name, title, album, artist, "Rock", "01", "1999", ""});
}

// Little-endian and sum helpers of the test's own, so that the golden images
// do not lean on the code under test.
// Record layouts written out by hand: offsets of kinds 1 to 9 (-1 inactive).
struct Layout {
  std::uint16_t mask;
  std::size_t recordSize;
  std::array<int, kGdbKindCount> offsets;
};
// With every kind active the fields take folder 28, name 12, title, album and artist 64 each,
// genre 30, track 2, year 8 and reserved 4 bytes, 276 in all.
const Layout kAllKinds{kGdbAllKinds, 276, {0, 28, 40, 104, 168, 232, 262, 264, 272}};
// Without the year the reserved field moves up 8 bytes to 264, and a record shrinks to 268.
const Layout kYearInactive{kNoYear, 268, {0, 28, 40, 104, 168, 232, 262, -1, 264}};

// Fills the 64-byte title field exactly, leaving no room for a terminator.
const std::string kTitle64(64, 'T');

// Two records; the second has a title that fills its field and an empty album.
const std::array<std::array<std::string, kGdbKindCount>, 2> kGoldenFields = {{
    {"\\ZQ\\", "SONG1.MP3", "Hello", "Blue", "Ann", "Rock", "01", "1999", ""},
    {"\\ZQ\\SUB\\", "B.WMA", kTitle64, "", "Bob", "Other", "12", "2004", ""},
}};

// Zeroes a header and two records, copies each active field of kinds 1 to 8 to its offset, leaves
// the reserved field zero, and seals the image for a count of 2.
std::string GoldenImage(const Layout& layout) {
  std::string image(512 + 2 * layout.recordSize, '\0');
  for (std::size_t r = 0; r < kGoldenFields.size(); ++r) {
    for (int kind = 1; kind <= 8; ++kind) {
      const int offset = layout.offsets[kind - 1];
      if (offset < 0) continue;
      const std::string& value = kGoldenFields[r][kind - 1];
      image.replace(512 + r * layout.recordSize + offset, value.size(), value);
    }
  }
  sim::SealCheckedImage(image, 2, image.size());
  return image;
}

class ZqGDbTest : public ::testing::Test {
 protected:
  sim::Machine machine;
  const std::string root = machine.addPlayer('E');
  const std::string musicRoot = root + "MYMUSIC\\";
  const std::string dbFile = musicRoot + "DB\\ZQ.GDD";
  const std::string hostDbFile = machine.hostRoot('E') + "/MYMUSIC/DB/ZQ.GDD";

  // limit is the most records the database accepts, as the limit of 3 in the AddRecord test shows.
  std::unique_ptr<TZqGDb> Open(std::uint16_t mask = kGdbAllKinds, std::uint16_t limit = 5000) {
    return std::make_unique<TZqGDb>(musicRoot, dbFile, limit, mask, kGdbDefaultDirLayer);
  }
  void WriteHost(const std::string& bytes) const {
    sim::WriteHostFile(hostDbFile, bytes);
  }
  std::string ReadHost(const std::string& path) const {
    return sim::ReadHostFile(path);
  }
  // A file on the player, its folders made as needed.
  void MakePlayerFile(const std::string& folder, const std::string& name) const {
    std::string path = root;
    // Each pass extends the path by one folder, ending in its backslash, and creates it.
    for (std::size_t start = 0, end; (end = folder.find('\\', start)) != std::string::npos;
         start = end + 1) {
      path += folder.substr(start, end - start + 1);
      platform::createDirectory(path);
    }
    WriteFileByPath(path + name, "x", 1);
  }
};

TEST_F(ZqGDbTest, SavesAndLoadsTheHandBuiltImage) {
  for (const Layout& layout : {kAllKinds, kYearInactive}) {
    SCOPED_TRACE(layout.recordSize);
    {
      auto db = Open(layout.mask);
      EXPECT_FALSE(db->IsLoaded());  // a created file is not a loaded database
      for (const auto& fields : kGoldenFields) db->AddRecord(Record(fields));
      ASSERT_TRUE(db->Save());
    }
    // The saved bytes must equal the image built by hand, which checks the layout independently of
    // the database's reader.
    EXPECT_EQ(ReadHost(hostDbFile), GoldenImage(layout));

    WriteHost(GoldenImage(layout));
    auto db = Open(layout.mask);
    ASSERT_TRUE(db->IsLoaded());
    ASSERT_EQ(db->GetRecordCount(), 2);
    TGdbRecStrings second;
    ASSERT_TRUE(db->GetRecordStrings(1, second));
    EXPECT_EQ(second.Field(kGdbTitle), kTitle64);
    EXPECT_EQ(second.Field(kGdbAlbum), "Unknown album");
    EXPECT_EQ(second.Field(kGdbYear), layout.offsets[kGdbYear - 1] < 0 ? "????" : "2004");
    EXPECT_EQ(second.Field(kGdbReserved), "");
    // The relative path drops the folder's leading backslash.
    EXPECT_EQ(db->GetRelativePath(1), "ZQ\\SUB\\B.WMA");
  }
}

TEST_F(ZqGDbTest, TextFieldsAreCutOnCharacterBoundaries) {
  machine.setCodePage(932);
  // 63 single bytes and a two-byte character make 65 bytes for a 64-byte title, so the character
  // is dropped whole on save.
  const std::string title = std::string(63, 'a') + "\x82\xA0";
  {
    auto db = Open();
    db->AddRecord(Song("\\ZQ\\", "A.MP3", title));
    db->Save();
  }
  auto db = Open();
  ASSERT_TRUE(db->IsLoaded());
  EXPECT_EQ(db->FieldText(kGdbTitle, 0), std::string(63, 'a'));
}

struct Damage {
  const char* what;
  std::string image;
};

// Each row is the golden image broken in one way, and each must open empty and not loaded.
std::vector<Damage> DamagedImages() {
  const std::string golden = GoldenImage(kAllKinds);
  std::vector<Damage> rows;
  rows.push_back({"empty file", ""});
  rows.push_back({"511 bytes", golden.substr(0, 511)});
  std::string badHeader = golden;
  // Byte 30 lies in the 512-byte header, so the header's own sum no longer matches.
  badHeader[30] = 1;
  rows.push_back({"header sum", badHeader});
  std::string badBody = golden;
  // Byte 600 is 88 bytes into the first record, so the body's sum no longer matches.
  badBody[600] ^= 0x40;
  rows.push_back({"body sum", badBody});
  // Sealed again with a count of 2 over only one record's bytes, 512 plus 276.
  std::string shortBody = golden.substr(0, 512 + 276);
  sim::SealCheckedImage(shortBody, 2, shortBody.size());
  rows.push_back({"count 2, one record", shortBody});
  std::string headerOnly(512, '\0');
  sim::SealCheckedImage(headerOnly, 1, 512);
  rows.push_back({"count 1, no body", headerOnly});
  std::string huge = golden;
  // Counts of 65536 and 2^32-1 far exceed what the body holds; 2^32-1 times 276 does not fit in 32
  // bits.
  sim::SealCheckedImage(huge, 0x10000, 512);
  rows.push_back({"count 65536", huge});
  std::string wraps = golden;
  sim::SealCheckedImage(wraps, 0xFFFFFFFF, 512);
  rows.push_back({"count 2^32-1", wraps});
  return rows;
}

TEST_F(ZqGDbTest, DamagedFilesOpenEmptyAndNotLoaded) {
  for (const Damage& damage : DamagedImages()) {
    SCOPED_TRACE(damage.what);
    WriteHost(damage.image);
    auto db = Open();
    EXPECT_FALSE(db->IsLoaded());
    EXPECT_EQ(db->GetRecordCount(), 0);
    TGdbRecord records(kGdbAllKinds, kGdbDefaultDirLayer);
    // The static parser must reject each image on its own as well as through opening.
    EXPECT_FALSE(TZqGDb::ParseImage(damage.image, records));
  }
}

TEST_F(ZqGDbTest, SoundShortFilesLoad) {
  std::string headerOnly(512, '\0');
  sim::SealCheckedImage(headerOnly, 0, 512);
  // A header sealed for no records loads empty, and bytes after the records the count covers are
  // ignored.
  const std::string trailing = GoldenImage(kAllKinds) + "extra";
  for (const std::string& image : {headerOnly, trailing}) {
    WriteHost(image);
    auto db = Open();
    EXPECT_TRUE(db->IsLoaded());
    EXPECT_EQ(db->GetRecordCount(), image.size() == 512 ? 0 : 2);
  }
}

TEST_F(ZqGDbTest, DeleteRenumbersTheRecordsAbove) {
  auto db = Open();
  for (int i = 0; i < 10; ++i) db->AddRecord(Song("\\ZQ\\", "S.MP3", "T" + std::to_string(i)));
  // DeleteRecord answers the new count, here 9, and moves later records down, so record 3 now
  // holds T4 and the last is record 8.
  EXPECT_EQ(db->DeleteRecord(3), 9);
  std::string title;
  EXPECT_EQ(db->GetField(kGdbTitle, 3, title), 0);
  EXPECT_EQ(title, "T4");
  EXPECT_EQ(db->GetFieldAt(kGdbTitle, 8), "T9");
  // Past the end GetField answers -1 and leaves the string empty.
  EXPECT_EQ(db->GetField(kGdbTitle, 9, title), -1);
  EXPECT_EQ(title, "");
  EXPECT_EQ(db->DeleteRecord(9), -1);
  EXPECT_EQ(db->DeleteRecord(-1), -1);
  db->Clear();
  EXPECT_EQ(db->DeleteRecord(0), -1);
}

TEST_F(ZqGDbTest, SetFieldReplacesOneRecordsString) {
  auto db = Open();
  db->AddRecord(Song("\\ZQ\\", "A.MP3", "One"));
  db->AddRecord(Song("\\ZQ\\", "B.MP3", "Two"));
  EXPECT_TRUE(db->SetField(kGdbTitle, 1, "New"));
  EXPECT_EQ(db->FieldText(kGdbTitle, 0), "One");
  EXPECT_EQ(db->FieldText(kGdbTitle, 1), "New");
  EXPECT_FALSE(db->SetField(kGdbTitle, 2, "x"));
  // Kind 10 lies past the nine kinds, and a 13-byte name overflows the 12-byte name field; neither
  // refusal changes the record.
  EXPECT_FALSE(db->SetField(10, 0, "x"));
  EXPECT_FALSE(db->SetField(kGdbFileName, 0, "ABCDEFGHI.MP3"));
  EXPECT_EQ(db->FieldText(kGdbFileName, 0), "A.MP3");
}

TEST_F(ZqGDbTest, AddRecordRefusesWhatCannotBeStored) {
  auto db = Open(kGdbAllKinds, 3);
  // The folder field holds 28 bytes, so a backslash and 27 letters fit while 28 letters do not;
  // AddRecord answers the new count or -1.
  EXPECT_EQ(db->AddRecord(Song("\\" + std::string(27, 'F'), "A.MP3")), 1);  // 28 bytes fit
  EXPECT_EQ(db->AddRecord(Song("\\" + std::string(28, 'F'), "A.MP3")), -1);
  // The 12-byte name field takes an 8.3 name but not a nine-letter base.
  EXPECT_EQ(db->AddRecord(Song("\\ZQ\\", "ABCDEFGH.MP3")), 2);
  EXPECT_EQ(db->AddRecord(Song("\\ZQ\\", "ABCDEFGHI.MP3")), -1);
  EXPECT_EQ(db->AddRecord(Song("\\ZQ\\", "C.MP3")), 3);
  EXPECT_EQ(db->AddRecord(Song("\\ZQ\\", "D.MP3")), -1);  // the record limit
  EXPECT_EQ(db->GetRecordCount(), 3);
}

TEST_F(ZqGDbTest, SearchExaminesEveryRecordAndStopsAtTheLimit) {
  auto db = Open();
  db->AddRecord(Song("\\ZQ\\", "0.MP3", "Zebra", "Ann", "Blue"));
  db->AddRecord(Song("\\ZQ\\", "1.MP3", "Yak", "Bob", "Red"));
  db->AddRecord(Song("\\ZQ\\", "2.MP3", "Apple pie", "Ann", "Red"));
  db->AddRecord(Song("\\ZQ\\", "3.MP3", "apple", "Bob", "Redwood"));
  db->AddRecord(Song("\\ZQ\\", "4.MP3", "Apricot", "Ann", "Red"));
  struct Row {
    TId3Info criteria;
    std::size_t limit;
    std::vector<int> hits;
  };
  // Hits are record numbers in ascending order; title, artist and album are wildcard patterns
  // matched as prefixes ignoring ASCII case, and the limit cuts the list short.
  const Row rows[] = {
      {{"ap*", "", "", "", "", ""}, 10, {2, 3, 4}},
      {{"ap*", "", "", "", "", ""}, 2, {2, 3}},
      {{"apple", "", "", "", "", ""}, 10, {2, 3}},  // a prefix, ignoring ASCII case
      {{"", "ann", "red", "", "", ""}, 10, {2, 4}},
      {{"a?r*", "", "", "", "", ""}, 10, {4}},
      {{"", "", "", "Rock", "1999", "01"}, 3, {0, 1, 2}},  // genre, year, track are no criteria
      {{"", "", "", "", "", ""}, 10, {0, 1, 2, 3, 4}},
      {{"nothing", "", "", "", "", ""}, 10, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.criteria.title + "/" + row.criteria.artist + "/" + row.criteria.album);
    EXPECT_EQ(db->Search(row.criteria, row.limit), row.hits);
  }
}

TEST_F(ZqGDbTest, MakeRelativeFolderCutsTheMusicRoot) {
  auto db = Open();
  // The music root is matched ignoring case and cut off, leaving the rest as given; the root
  // itself becomes a lone backslash, and a path outside or shorter than it yields an empty string.
  EXPECT_EQ(db->MakeRelativeFolder("E:\\MYMUSIC\\ZQ\\"), "ZQ\\");
  EXPECT_EQ(db->MakeRelativeFolder("e:\\mymusic\\zq\\"), "zq\\");
  EXPECT_EQ(db->MakeRelativeFolder("E:\\MYMUSIC\\"), "\\");
  EXPECT_EQ(db->MakeRelativeFolder("E:\\OTHER\\"), "");
  EXPECT_EQ(db->MakeRelativeFolder("E:\\MY"), "");
}

TEST_F(ZqGDbTest, FindsTheRecordsOfAFileByFolderAndName) {
  // Real files back the lookups: FindFileRecords finds only files that exist, and the long name
  // resolves to LONGSO~1.MP3.
  MakePlayerFile("MYMUSIC\\ZQ\\SUB\\", "SONG1.MP3");
  MakePlayerFile("MYMUSIC\\ZQ\\", "SONG1.MP3");
  MakePlayerFile("MYMUSIC\\ZQ\\", "Long Song Name.mp3");
  MakePlayerFile("OTHER\\", "SONG1.MP3");
  auto db = Open();
  db->AddRecord(Song("\\ZQ\\SUB\\", "SONG1.MP3"));
  // Differs from the looked-up path only in case, and still matches.
  db->AddRecord(Song("\\zq\\", "song1.mp3"));
  db->AddRecord(Song("\\ZQ\\", "LONGSO~1.MP3"));
  db->AddRecord(Song("\\ZQ\\", "SONG1.MP3"));

  // A folder that only begins like the record's does not match.
  EXPECT_EQ(db->FindRecordByFileName("E:\\MYMUSIC\\ZQ\\SONG1.MP3"), 1);
  EXPECT_EQ(db->FindFileRecords("E:\\MYMUSIC\\ZQ\\SONG1.MP3", 10), (std::vector<int>{1, 3}));
  EXPECT_EQ(db->FindFileRecords("E:\\MYMUSIC\\ZQ\\SONG1.MP3", 1), (std::vector<int>{1}));
  EXPECT_EQ(db->FindRecordByFileName("E:\\MYMUSIC\\ZQ\\SUB\\SONG1.MP3"), 0);
  // The long name is taken in its 8.3 form.
  EXPECT_EQ(db->FindRecordByFileName("E:\\MYMUSIC\\ZQ\\Long Song Name.mp3"), 2);
  EXPECT_EQ(db->FindFileRecords("E:\\MYMUSIC\\ZQ\\Long Song Name.mp3", 10), (std::vector<int>{2}));
  // A missing file: by its name as given; FindFileRecords needs the file.
  EXPECT_EQ(db->FindRecordByFileName("E:\\MYMUSIC\\ZQ\\SUB\\song1.mp3"), 0);
  EXPECT_EQ(db->FindRecordByFileName("E:\\MYMUSIC\\ZQ\\GONE.MP3"), -1);
  EXPECT_TRUE(db->FindFileRecords("E:\\MYMUSIC\\ZQ\\GONE.MP3", 10).empty());
  // Outside the music root nothing is found.
  EXPECT_EQ(db->FindRecordByFileName("E:\\OTHER\\SONG1.MP3"), -1);
  EXPECT_TRUE(db->FindFileRecords("E:\\OTHER\\SONG1.MP3", 10).empty());
}

TEST_F(ZqGDbTest, HoldsTheFileExclusivelyAndKeepsTheOldVersion) {
  WriteHost(GoldenImage(kAllKinds));
  {
    auto db = Open();
    ASSERT_TRUE(db->IsLoaded());
    // Asks to read while letting others read and write; the open database must refuse even this.
    const auto other = [&] {
      return platform::File::open(dbFile, platform::kAccessRead, platform::kShareReadWrite,
                                  platform::Disposition::OpenExisting);
    };
    EXPECT_FALSE(other().isOpen());
    EXPECT_EQ(platform::lastError(), platform::kErrorSharingViolation);
    EXPECT_FALSE(Open()->IsLoaded());  // a second database cannot read it
    db->DeleteRecord(0);
    ASSERT_TRUE(db->Save());
    EXPECT_FALSE(other().isOpen());  // still held after the save
    // The saved file is left read-only and hidden.
    EXPECT_EQ(platform::fileAttributes(dbFile), platform::kAttrReadOnly | platform::kAttrHidden);
  }
  // The image the save replaced is kept next to the file with a .bak suffix.
  EXPECT_EQ(ReadHost(hostDbFile + ".bak"), GoldenImage(kAllKinds));
  auto db = Open();
  EXPECT_TRUE(db->IsLoaded());
  EXPECT_EQ(db->GetRecordCount(), 1);
}

TEST_F(ZqGDbTest, SaveWritesNothingWhenThePlayerIsGone) {
  auto db = Open();
  db->AddRecord(Song("\\ZQ\\", "A.MP3"));
  // With the player unplugged the save fails; the player is plugged in again before the fixture is
  // torn down.
  machine.unplug('E');
  EXPECT_FALSE(db->Save());
  machine.plugIn('E');
}

TEST_F(ZqGDbTest, RefusesWhatCannotBeOpened) {
  // An empty file name fails an assertion, and with folders active a directory layer of 0 throws
  // the message checked below.
  EXPECT_THROW(TZqGDb(musicRoot, "", 5000, kGdbAllKinds, 2), platform::EAssertionFailed);
  try {
    TZqGDb(musicRoot, dbFile, 5000, kGdbAllKinds, 0);
    FAIL();
  } catch (const platform::Exception& e) {
    EXPECT_STREQ(e.what(), "Error!!! The \"DbDirLayer\" of profile can't less then 1");
  }
  // Without the folder kind a layer of 0 is accepted, and the record loses the 28-byte folder
  // field: 276 less 28 is 248.
  TZqGDb withoutFolders(musicRoot, dbFile, 5000, kGdbAllKinds & ~(1u << kGdbFolder), 0);
  EXPECT_EQ(withoutFolders.Records().RecordSize(), 248u);
}

}  // namespace
