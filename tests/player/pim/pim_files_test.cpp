// The index (.PGI), package (.PKG) and name-index (.FNI) files of the
// contact and event stores.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/files/CheckedFileHeader.h"
#include "player/pim/FNI.h"
#include "player/pim/PGI.h"
#include "player/pim/PKG.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A checksummed file image: a correct header over the body, optionally with
// another count than the body holds.
std::string FileImage(const std::string& body, std::uint32_t count) {
  // The image starts with kSize zero bytes, which WriteInto then overwrites with the header.
  std::string image(checked_header::kSize, '\0');
  image += body;
  TFileHeader header;
  header.SetCount(count);
  // The header records a 16-bit byte sum of the body. Passing a count that differs from what the
  // body holds lets rows build files whose header and body disagree.
  header.SetBodySum(ByteSum16(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
  header.WriteInto(reinterpret_cast<std::uint8_t*>(image.data()));
  return image;
}

// --- Golden bytes, worked out by hand from the layouts -----------------------

TEST(PimFileBytes, ContactIndexEntry) {
  const TContactIndexEntry entry{1, "JOHN", "John Doe", 0x120, 0x1FF};
  // Filling with 0xEE shows that WriteTo zeroes every byte it does not set, including the padding
  // after each text field.
  Bytes bytes(68, 0xEE);
  entry.WriteTo(bytes.data());
  Bytes expected(68, 0);
  expected[0] = 0x01;
  for (int i = 0; i < 4; ++i) expected[2 + i] = "JOHN"[i];
  for (int i = 0; i < 8; ++i) expected[10 + i] = "John Doe"[i];
  // The text offset 0x120 is stored little-endian at offset 60 and the last byte 0x1FF at offset
  // 64. The id occupies bytes 2 to 9 and the name bytes 10 to 59.
  expected[60] = 0x20;
  expected[61] = 0x01;
  expected[64] = 0xFF;
  expected[65] = 0x01;
  EXPECT_EQ(bytes, expected);

  const TContactIndexEntry back = TContactIndexEntry::ReadFrom(bytes.data());
  EXPECT_EQ(back.index, 1);
  EXPECT_EQ(back.id, "JOHN");
  EXPECT_EQ(back.name, "John Doe");
  // RecordStart is the text offset less 32, the size of TContactRecordHeader: 0x120 − 32 = 0x100.
  EXPECT_EQ(back.RecordStart(), 0x100u);
}

TEST(PimFileBytes, ContactFieldsOfFullWidthHaveNoTerminator) {
  const std::string name(60, 'n');
  // An id of ten bytes is cut to the eight-byte field, and a name of 60 bytes to the 50-byte
  // field, leaving no zero terminator in either.
  const TContactIndexEntry entry{0, "ABCDEFGHIJ", name, 32, 40};
  Bytes bytes(68, 0);
  entry.WriteTo(bytes.data());
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 10), "ABCDEFGH");
  EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 60), std::string(50, 'n'));
  EXPECT_EQ(bytes[60], 32);
  const TContactIndexEntry back = TContactIndexEntry::ReadFrom(bytes.data());
  EXPECT_EQ(back.id, "ABCDEFGH");
  EXPECT_EQ(back.name, std::string(50, 'n'));
}

TEST(PimFileBytes, ContactTextOffsetBelowTheHeaderHasNoRecord) {
  // With an offset of 31 the record would start before the file, so there is no start; an offset
  // of 32 gives start 0.
  EXPECT_EQ((TContactIndexEntry{0, "", "", 31, 40}.RecordStart()), std::nullopt);
  EXPECT_EQ((TContactIndexEntry{0, "", "", 32, 40}.RecordStart()), 0u);
}

TEST(PimFileBytes, EventIndexEntry) {
  // The event entry keeps only year, month and day for each end. The year is a little-endian
  // 16-bit value at offset 52 (start) or 56 (end), followed by a month byte and a day byte, so no
  // time of day survives.
  const TEventIndexEntry entry{2, "Meet", {2024, 2, 29}, {2024, 3, 1}, 0x40, 0x7F};
  Bytes bytes(68, 0xEE);
  entry.WriteTo(bytes.data());
  Bytes expected(68, 0);
  expected[0] = 0x02;
  for (int i = 0; i < 4; ++i) expected[2 + i] = "Meet"[i];
  expected[52] = 0xE8;  // 2024 = 0x07E8
  expected[53] = 0x07;
  expected[54] = 2;
  expected[55] = 29;
  expected[56] = 0xE8;
  expected[57] = 0x07;
  expected[58] = 3;
  expected[59] = 1;
  expected[60] = 0x40;
  expected[64] = 0x7F;
  EXPECT_EQ(bytes, expected);

  const TEventIndexEntry back = TEventIndexEntry::ReadFrom(bytes.data());
  EXPECT_EQ(back.summary, "Meet");
  EXPECT_EQ(back.start.year, 2024);
  EXPECT_EQ(back.start.day, 29);
  EXPECT_EQ(back.end.month, 3);
  EXPECT_EQ(back.lastByte, 0x7Fu);
}

TEST(PimFileBytes, ContactRecordHeader) {
  TContactRecordHeader header;
  header.index = 3;
  header.nameLine = 53;
  header.telLine = 32;
  header.titleLine = 61;
  header.emailLine = 32;
  header.urlLine = 67;
  header.adrLine = 32;
  const auto bytes = header.Bytes();
  // The header is 32 bytes: two fixed leading bytes, a 16-bit index, six 32-bit line values in
  // field order, then four zero bytes.
  const Bytes expected = {0x88, 0x77, 3, 0, 53, 0, 0, 0, 32, 0, 0, 0, 61, 0, 0, 0,
                          32,   0,    0, 0, 67, 0, 0, 0, 32, 0, 0, 0, 0,  0, 0, 0};
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);
  EXPECT_EQ(TContactRecordHeader::ReadFrom(bytes.data()), header);
}

TEST(PimFileBytes, NameIndexControlLines) {
  TFNI empty("", "");
  empty.Reset();
  empty.StoreControlLine();
  // The control line is a six-digit checksum followed by a four-digit count. The checksum is the
  // byte sum of the count digits plus every name, so "0000" gives 4 × 48 = 192.
  EXPECT_EQ(empty.Lines().front(), "0001920000");

  TFNI two("", "");
  two.Reset();
  two.AddName("A.VCS");
  two.AddName("B.VCS");
  two.StoreControlLine();
  // 194 (the bytes of 0002) + 347 (A.VCS) + 348 (B.VCS)
  EXPECT_EQ(two.Lines().front(), "0008890002");
  // StoredChecksum is the value parsed from the first six digits of the control line.
  EXPECT_EQ(two.StoredChecksum(), 889u);
}

// --- Validation ---------------------------------------------------------------

TEST(PimFileValidation, IndexFile) {
  const std::string entries(2 * 68, 'e');
  struct Row {
    const char* what;
    std::string image;
    bool valid;
    std::uint32_t entries;
  };
  // Byte 24 lies inside the 512-byte header, so flipping it breaks only the header sum. Byte 600
  // lies inside the 136-byte body, which ends at 648, so flipping it breaks only the body sum.
  std::string badHeader = FileImage(entries, 2);
  badHeader[24] ^= 1;
  std::string badBody = FileImage(entries, 2);
  badBody[600] ^= 1;
  // The body sum covers count × 68 bytes. Trailing bytes are therefore ignored, and a count larger
  // than the file holds is rejected. 4294967295 × 68 does not fit in 32 bits, and the last row
  // requires such a count to be rejected rather than wrapped.
  const Row rows[] = {
      {"header alone, count 0", FileImage("", 0), true, 0},
      {"two entries", FileImage(entries, 2), true, 2},
      {"bytes beyond the entries are ignored", FileImage(entries, 2) + "xyz", true, 2},
      {"header says 3, file holds 2", FileImage(entries, 3), false, 0},
      {"header says 1, file holds 2", FileImage(entries.substr(0, 68), 1) + entries.substr(68),
       true, 1},
      {"short file", std::string(511, '\0'), false, 0},
      {"empty file", "", false, 0},
      {"wrong header sum", badHeader, false, 0},
      {"wrong body sum", badBody, false, 0},
      {"count near 2^32", FileImage(entries, 0xFFFFFFFFu), false, 0},
  };
  for (const Row& row : rows) {
    // Empty drive and file names with LoadImage test the parsing alone, without a file on disk.
    TPGI pgi("", "");
    pgi.LoadImage(row.image);
    EXPECT_EQ(pgi.IsValid(), row.valid) << row.what;
    if (row.valid) {
      EXPECT_EQ(pgi.EntryCount(), row.entries) << row.what;
    }
  }
}

TEST(PimFileValidation, IndexEntriesAreReadOnlyInsideTheBody) {
  std::string entries(68, 'a');
  entries += std::string(68, 'b');
  TPGI pgi("", "");
  pgi.LoadImage(FileImage(entries, 2));
  ASSERT_TRUE(pgi.IsValid());
  std::string entry = "untouched";
  EXPECT_TRUE(pgi.ReadEntry(1, entry));
  EXPECT_EQ(entry, std::string(68, 'b'));
  entry = "untouched";
  // Index 2 equals the entry count and is already out of range. A failed read leaves the target as
  // it was.
  EXPECT_FALSE(pgi.ReadEntry(2, entry));
  EXPECT_FALSE(pgi.ReadEntry(0xFFFFFFFFu, entry));
  EXPECT_EQ(entry, "untouched");
  pgi.ReleaseImage();
  // After ReleaseImage no entry can be read, even one that was in range before.
  EXPECT_FALSE(pgi.ReadEntry(0, entry));
}

TEST(PimFileValidation, PackageFile) {
  const std::string records(40, 'r');
  std::string badBody = FileImage(records, 1);
  badBody.back() ^= 1;
  struct Row {
    const char* what;
    std::string image;
    bool valid;
  };
  // Unlike the index file, the package's body sum covers the whole body and its count is never
  // compared with the size.
  const Row rows[] = {
      {"header alone", FileImage("", 0), true},
      {"40 body bytes, count 1", FileImage(records, 1), true},
      {"count is not checked against the size", FileImage(records, 500), true},
      {"wrong body sum", badBody, false},
      {"short file", std::string(100, '\0'), false},
  };
  for (const Row& row : rows) {
    TPKG pkg("", "");
    pkg.LoadImage(row.image);
    EXPECT_EQ(pkg.IsValid(), row.valid) << row.what;
  }
}

TEST(PimFileValidation, PackageReadsFailWithoutCopyingOutsideTheBody) {
  TPKG pkg("", "");
  pkg.LoadImage(FileImage("0123456789", 1));
  ASSERT_TRUE(pkg.IsValid());
  struct Row {
    std::uint64_t start;
    std::uint64_t length;
    bool ok;
    const char* bytes;
  };
  // A read succeeds only when start + length is at most the body size of 10, so reading 0 bytes at
  // offset 10 is allowed. The two rows near 2^64 require that the addition does not wrap. Every
  // failure leaves the target "-".
  const Row rows[] = {
      {0, 10, true, "0123456789"}, {3, 4, true, "3456"},   {10, 0, true, ""},
      {9, 2, false, "-"},          {11, 0, false, "-"},    {0xFFFFFFFFFFFFFFFFull, 2, false, "-"},
      {2, 0xFFFFFFFFFFFFFFFFull, false, "-"},
  };
  for (const Row& row : rows) {
    std::string target = "-";
    EXPECT_EQ(pkg.ReadRecord(row.start, row.length, target), row.ok) << row.start;
    EXPECT_EQ(target, row.bytes) << row.start;
  }
  TPKG empty("", "");
  empty.LoadImage(FileImage("", 0));
  std::string target;
  // A read from an empty body fails even with length 0.
  EXPECT_FALSE(empty.ReadRecord(0, 0, target));
}

TEST(PimFileValidation, NameIndexFile) {
  struct Row {
    const char* what;
    std::string text;
    bool valid;
    std::size_t names;
  };
  // A valid file needs a ten-digit control line, a checksum that matches, and a count equal to the
  // number of names. NameCount counts the names present even when validation fails, as in the
  // "count off by one" and "name changed" rows. "0000000000" fails because the digits "0000" alone
  // sum to 192.
  const Row rows[] = {
      {"empty list", "0001920000\r\n", true, 0},
      {"no checksum", "0000000000\r\n", false, 0},
      {"two names", "0008890002\r\nA.VCS\r\nB.VCS\r\n", true, 2},
      {"LF only, no final break", "0008890002\nA.VCS\nB.VCS", true, 2},
      {"count off by one", "0008890003\r\nA.VCS\r\nB.VCS\r\n", false, 2},
      {"name changed", "0008890002\r\nA.VCS\r\nC.VCS\r\n", false, 2},
      {"control line of 9", "000192000\r\n", false, 0},
      {"control line of 11", "00019200000\r\n", false, 0},
      {"not a number", "00x1920000\r\n", false, 0},
      {"no lines at all", "", false, 0},
  };
  for (const Row& row : rows) {
    TFNI fni("", "");
    fni.LoadText(row.text);
    EXPECT_EQ(fni.IsValid(), row.valid) << row.what;
    EXPECT_EQ(fni.NameCount(), row.names) << row.what;
  }
}

TEST(PimFileValidation, ThousandNamesWithAChecksumPastSixDigitsLoad) {
  TFNI written("", "");
  written.Reset();
  for (int i = 0; i < 1000; ++i) written.AddName("EVENT_WITH_A_LONG_NAME_" + std::to_string(i) + ".VCS");
  written.StoreControlLine();
  // One thousand names of about 30 bytes each sum to well over 999999, so the checksum needs more
  // than the control line's six digits. The test requires such a list to load all the same.
  ASSERT_GE(TFNI::Checksum(written.Lines()), 1000000u);

  std::string text;
  for (const std::string& line : written.Lines()) text += line + "\r\n";
  TFNI read("", "");
  read.LoadText(text);
  EXPECT_TRUE(read.IsValid());
  EXPECT_EQ(read.NameCount(), 1000u);
  EXPECT_EQ(read.NameAt(999), "EVENT_WITH_A_LONG_NAME_999.VCS");
  // NameAt returns an empty string for an index past the last name.
  EXPECT_EQ(read.NameAt(1000), "");
}

// --- Files on a simulated player ------------------------------------------------

class PimFilesOnPlayer : public ::testing::Test {
 protected:
  PimFilesOnPlayer() { machine_.addPlayer('F'); }

  std::string readHost(const std::string& name) const {
    // The player's database folder on the host side.
    return sim::ReadHostFile(machine_.hostRoot('F') + "/MYMUSIC/DB/" + name);
  }

  static constexpr const char* kDb = "F:\\MYMUSIC\\DB\\";
  sim::Machine machine_;
};

TEST_F(PimFilesOnPlayer, IndexFileSavesAndLoadsBack) {
  const std::string name = std::string(kDb) + TVCALENDARPGI::kFileName;
  TVCALENDARPGI pgi("F:\\", name);
  EXPECT_FALSE(pgi.FileExists());
  EXPECT_FALSE(pgi.IsValid());
  pgi.InitEmpty();
  // The image passed to Save starts with 512 bytes of header space, which Save fills in, followed
  // by one 68-byte entry.
  std::string image(512 + 68, '\0');
  TEventIndexEntry{0, "Meet", {2024, 2, 29}, {2024, 3, 1}, 0, 99}.WriteTo(
      reinterpret_cast<std::uint8_t*>(image.data()) + 512);
  ASSERT_TRUE(pgi.Save(image, 1));

  const std::string file = readHost("CALENDAR.PGI");
  ASSERT_EQ(file.size(), 580u);
  // The file is the header plus one entry (512 + 68), and the count of 1 shows in its first byte.
  // Save leaves the index file read-only and hidden.
  EXPECT_EQ(file[0], 1);
  EXPECT_EQ(platform::fileAttributes(name), platform::kAttrReadOnly | platform::kAttrHidden);

  // The constructor reads an existing file straight away, so a new object sees the saved entry
  // without a further load call.
  const TVCALENDARPGI again("F:\\", name);
  ASSERT_TRUE(again.IsValid());
  ASSERT_EQ(again.EntryCount(), 1u);
  std::string entry;
  ASSERT_TRUE(again.ReadEntry(0, entry));
  EXPECT_EQ(TEventIndexEntry::ReadFrom(reinterpret_cast<const std::uint8_t*>(entry.data())).summary,
            "Meet");
}

TEST_F(PimFilesOnPlayer, EmptyPackageIsTheHeaderAloneAndKeepsABackup) {
  const std::string name = std::string(kDb) + TVCARDPKG::kFileName;
  TVCARDPKG pkg("F:\\", name);
  pkg.InitEmpty();
  ASSERT_TRUE(pkg.Save(std::string(512, '\0') + "record", 1));
  ASSERT_TRUE(pkg.Save(std::string(512, '\0'), 0));
  EXPECT_EQ(readHost("VCARD.PKG").size(), 512u);
  // Saving over an existing file first keeps the previous file, the header plus the six-byte
  // record (518 bytes), as .bak.
  EXPECT_EQ(readHost("VCARD.PKG.bak").size(), 518u);
  const TVCARDPKG again("F:\\", name);
  EXPECT_TRUE(again.IsValid());
  EXPECT_EQ(again.RecordCount(), 0u);
}

TEST_F(PimFilesOnPlayer, NameIndexStaysPlainWhileItsFolderIsHidden) {
  const std::string name = std::string(kDb) + TVCALENDARFNI::kFileName;
  TVCALENDARFNI fni("F:\\", name);
  fni.Reset();
  fni.AddName("A.VCS");
  fni.AddName("B.VCS");
  ASSERT_TRUE(fni.Save());
  ASSERT_TRUE(fni.Save());
  // Saving twice gives a backup identical to the file. Unlike the index file, the name index keeps
  // only the archive attribute, while Save has made its folder read-only and hidden.
  EXPECT_EQ(readHost("CALENDAR.FNI"), "0008890002\r\nA.VCS\r\nB.VCS\r\n");
  EXPECT_EQ(readHost("CALENDAR.FNI.bak"), "0008890002\r\nA.VCS\r\nB.VCS\r\n");
  EXPECT_EQ(platform::fileAttributes(name), platform::kAttrArchive);
  EXPECT_EQ(platform::fileAttributes("F:\\MYMUSIC\\DB"),
            platform::kAttrDirectory | platform::kAttrReadOnly | platform::kAttrHidden);

  const TVCALENDARFNI again("F:\\", name);
  EXPECT_TRUE(again.IsValid());
  EXPECT_EQ(again.NameAt(1), "B.VCS");
}

TEST_F(PimFilesOnPlayer, AFileThatCannotBeReadRaises) {
  const std::string name = std::string(kDb) + TVCARDPGI::kFileName;
  TVCARDPGI pgi("F:\\", name);
  pgi.InitEmpty();
  ASSERT_TRUE(pgi.Save(std::string(512, '\0'), 0));
  // Resetting the attributes to archive lifts the read-only flag, so the read-write open below is
  // allowed.
  platform::setFileAttributes(name, platform::kAttrArchive);
  const platform::File holder = platform::File::open(
      name, platform::kAccessReadWrite, platform::kShareNone, platform::Disposition::OpenExisting);
  ASSERT_TRUE(holder.isOpen());
  // While another handle holds the file with no sharing, each constructor's read fails and raises
  // EInOutError.
  EXPECT_THROW(TVCARDPGI("F:\\", name), platform::EInOutError);
  EXPECT_THROW(TVCARDPKG("F:\\", name), platform::EInOutError);
  EXPECT_THROW(TVCALENDARFNI("F:\\", name), platform::EInOutError);
}

TEST_F(PimFilesOnPlayer, NothingIsWrittenWhenThePlayerIsGone) {
  const std::string name = std::string(kDb) + TVCALENDARFNI::kFileName;
  TVCALENDARFNI fni("F:\\", name);
  fni.Reset();
  machine_.unplug('F');
  // Both saves report failure while the drive is unplugged, and plugging it back in shows no file
  // was left behind.
  EXPECT_FALSE(fni.Save());
  TVCARDPGI pgi("F:\\", std::string(kDb) + TVCARDPGI::kFileName);
  EXPECT_FALSE(pgi.Save(std::string(512, '\0'), 0));
  machine_.plugIn('F');
  EXPECT_FALSE(platform::fileExists(name));
}

}  // namespace
