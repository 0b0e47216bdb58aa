// The contact store on a simulated player: import, sort, limits, save and
// load, damaged files.
#include "player/pim/vCardDBM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

namespace fs = std::filesystem;

// Windows paths on the simulated player's drive F. The store keeps VCARD.PKG and VCARD.PGI under
// kDb, and imported files are looked up under kCards.
constexpr const char* kDb = "F:\\MYMUSIC\\DB\\";
constexpr const char* kCards = "F:\\MYMUSIC\\PIM\\VCARD\\";

// Builds a minimal vCard 2.1 text with CR LF line ends. more goes in unchanged before END:VCARD,
// so each of its lines must bring its own CR LF.
std::string Card(const std::string& formattedName, const std::string& more = "") {
  return "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:" + formattedName + "\r\n" + more + "END:VCARD\r\n";
}

// Puts a 512-byte header with correct sums in front of the body of a file
// image whose body was changed.
void Resum(std::string& image) {
  // The body begins right after the fixed-size header, and the sum covers everything from there to
  // the end of the image.
  const auto* body = reinterpret_cast<const std::uint8_t*>(image.data()) + checked_header::kSize;
  TFileHeader header(reinterpret_cast<const std::uint8_t*>(image.data()));
  // Only the count is carried over from the old header. The rest comes from a default TFileHeader
  // plus the recomputed body sum, so a patched body passes the file-level check and only per-entry
  // checks can reject it.
  TFileHeader fresh;
  fresh.SetCount(header.Count());
  fresh.SetBodySum(ByteSum16(body, image.size() - checked_header::kSize));
  fresh.WriteInto(reinterpret_cast<std::uint8_t*>(image.data()));
}

class ContactStore : public ::testing::Test {
 protected:
  // Each fixture gets its own simulated machine with player F and an existing contact folder. The
  // DB folder is not made here.
  ContactStore() {
    machine_.addPlayer('F');
    fs::create_directories(host("MYMUSIC/PIM/VCARD"));
  }

  // Maps a path relative to drive F onto the host directory behind it, so tests can read and write
  // the store's files without going through the platform layer.
  std::string host(const std::string& relative) const {
    return machine_.hostRoot('F') + "/" + relative;
  }
  // Writes a contact file into the player's contact folder; its Windows path.
  std::string writeCard(const std::string& name, const std::string& text) const {
    sim::WriteHostFile(host("MYMUSIC/PIM/VCARD/" + name), text);
    // Returns the player path, because ImportFile takes that path and not the host one.
    return kCards + name;
  }
  std::string readDb(const std::string& name) const {
    return sim::ReadHostFile(host("MYMUSIC/DB/" + name));
  }
  // Rewrites a database file (saved read-only) with new content.
  void writeDb(const std::string& name, const std::string& bytes) const {
    // Setting only the archive attribute clears the read-only attribute the store gives saved
    // files, so the host write can replace them.
    platform::setFileAttributes(kDb + name, platform::kAttrArchive);
    sim::WriteHostFile(host("MYMUSIC/DB/" + name), bytes);
  }
  void import(TvCardDBM& store, const std::string& id, const std::string& text) const {
    std::istringstream stream(text);
    // The id is given directly, so no file in the contact folder is involved.
    store.ImportStream(stream, id);
  }
  static std::vector<std::string> Names(const TvCardDBM& store) {
    std::vector<std::string> names;
    // Reads in list order, which is the store's sorted order.
    for (int i = 0; i < store.GetCount(); ++i) names.push_back(store.GetName(i));
    return names;
  }

  sim::Machine machine_;
};

TEST_F(ContactStore, NamesSortIgnoringCaseAndEqualNamesKeepTheirOrder) {
  TvCardDBM store(kDb, "F:\\");
  const std::vector<std::pair<std::string, std::string>> cards = {
      {"1", "bob"}, {"2", "Same"}, {"3", "\xC9mile"}, {"4", "ALAN"}, {"5", "same"}, {"6", "alice"}};
  for (const auto& [id, name] : cards) import(store, id, Card(name));
  // Comparison ignores case, so "ALAN" comes before "alice" and "bob". The name starting with byte
  // 0xC9 is expected after every ASCII name.
  EXPECT_EQ(Names(store),
            (std::vector<std::string>{"ALAN", "alice", "bob", "Same", "same", "\xC9mile"}));
  // "Same" (id 2) and "same" (id 5) compare equal, so they keep their import order at positions 3
  // and 4: the sort is stable.
  EXPECT_EQ(store.GetItem(3).id, "2");
  EXPECT_EQ(store.GetItem(4).id, "5");
}

TEST_F(ContactStore, ImportsOnlyVCardsAndNamesThemByTheirFiles) {
  TvCardDBM store(kDb, "F:\\");
  // This card has no FN, so its name comes from N: family, then given, joined by a blank.
  store.ImportFile(writeCard("John Doe.vcf", "BEGIN:VCARD\r\nN:Doe;John\r\nEND:VCARD\r\n"));
  store.ImportFile(writeCard("ann.vcf", Card("Ann")));
  // A file without a vCard adds nothing. Neither does the missing file on the next line, and
  // neither throws.
  store.ImportFile(writeCard("note.vcf", "no card here\r\n"));
  store.ImportFile(std::string(kCards) + "missing.vcf");
  ASSERT_EQ(store.GetCount(), 2);
  EXPECT_EQ(store.GetName(0), "Ann");
  EXPECT_EQ(store.GetFileName(0), "ann.vcf");
  EXPECT_EQ(store.GetName(1), "Doe John");
  // The long name containing a blank is reported as its 8.3 short name, while "ann.vcf" already
  // fits and stays as it is.
  EXPECT_EQ(store.GetFileName(1), "JOHNDO~1.vcf");
  for (int i = 0; i < store.GetCount(); ++i) {
    // Each reported file name must resolve to an existing file in the contact folder.
    EXPECT_TRUE(platform::fileExists(kCards + store.GetFileName(i))) << store.GetFileName(i);
  }
}

// A file of several vCards makes one source text a card, byte for byte its
// block as the reader finds it: what stands between the cards and a card
// without its END are no card's.
TEST(ContactSourceTexts, OneTextEachCardOfAFile) {
  const std::string one = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:One\r\n  folded\r\nEND:VCARD\r\n";
  const std::string two = "begin:vcard\nFN;ENCODING=QUOTED-PRINTABLE:Two=\nEND: no end\nend:VCard\n";
  const std::string three = "BEGIN:VCARD\rN:Three\rEND:VCARD";
  // Traced: "junk" before the first BEGIN and the "\r\n" after one are dropped. In two, "END: no
  // end" is not an end line, so its block runs on to "end:VCard". three has CR-only ends and no
  // final line end, and gains "\r\n". The trailing card has no END and is dropped.
  EXPECT_EQ(TvCardDBM::SourceTexts("junk\r\n" + one + "\r\n" + two + three + "\r\nBEGIN:VCARD\r\nFN:open\r\n"),
            (std::vector<std::string>{one, two, three + "\r\n"}));
  // The END line starts with a blank, which makes it a continuation rather than an end, so the
  // block never closes.
  EXPECT_EQ(TvCardDBM::SourceTexts("BEGIN:VCARD\r\n END:VCARD\r\n"), std::vector<std::string>{});
  EXPECT_EQ(TvCardDBM::SourceTexts(""), std::vector<std::string>{});
}

TEST_F(ContactStore, SavedContactsLoadBackTheSame) {
  // Under code page 932 the two bytes after the 49 letters form one character. The 50-byte name
  // limit therefore drops the pair whole and keeps 49 bytes.
  machine_.setCodePage(932);
  // 49 letters and a double-byte character: cut before it, not through it.
  const std::string cp932Name = std::string(49, 'k') + "\x82\xA0";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"Zed.vcf", Card("Zed", "TEL;WORK:123\r\nEMAIL;INTERNET:z@example.com\r\n")},
      {"Long.vcf", Card(std::string(60, 'L'))},
      {"Wide.vcf", Card(cp932Name)},
      {"first twin.vcf", Card("Twin", "TITLE:first\r\n")},
      {"second twin.vcf", Card("Twin", "TITLE:second\r\n")},
      {"Adr.vcf", Card("adr", "ADR;HOME:;;Main St 1;Town;;12345;\r\n")},
      // The index names are one line.
      {"Break.vcf", "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:Two=0D=0Alines\r\nEND:VCARD\r\n"}};
  TvCardDBM store(kDb, "F:\\");
  for (const auto& [name, text] : files) store.ImportFile(writeCard(name, text));
  ASSERT_EQ(store.GetCount(), 7);
  // Save writes both files; the second store below reads them from disk only.
  ASSERT_TRUE(store.Save());

  TvCardDBM again(kDb, "F:\\");
  // FilesMissing is false as soon as both files exist, before anything is loaded.
  EXPECT_FALSE(again.FilesMissing());
  ASSERT_TRUE(again.EnsureLoaded());
  ASSERT_EQ(again.GetCount(), store.GetCount());
  for (int i = 0; i < store.GetCount(); ++i) {
    const TvCardItem& saved = store.GetItem(i);
    const TvCardItem& loaded = again.GetItem(i);
    EXPECT_EQ(loaded.name, saved.name);
    EXPECT_EQ(loaded.id, saved.id);
    EXPECT_EQ(loaded.header, saved.header);
    EXPECT_EQ(loaded.text, saved.text);
    // Each loaded item's index equals its position in the sorted list.
    EXPECT_EQ(loaded.index, i);
  }
  // Names are cut to 50 bytes: 60 L's become 50, and the 51-byte name keeps only its 49 letters.
  // The quoted-printable CR LF in Break's name becomes a blank, so the sort ignoring case gives
  // adr, k, L, Twin, Twin, Two, Zed.
  EXPECT_EQ(Names(again), (std::vector<std::string>{"adr", std::string(49, 'k'),
                                                    std::string(50, 'L'), "Twin", "Twin", "Two lines",
                                                    "Zed"}));
  // Ids of imported files come from their short names, so "first twin.vcf" gives FIRSTT~1.
  EXPECT_EQ(again.GetItem(3).id, "FIRSTT~1");
  EXPECT_EQ(again.GetItem(4).id, "SECOND~1");
}

TEST_F(ContactStore, GoldenBytesOfTwoContacts) {
  TvCardDBM store(kDb, "F:\\");
  import(store, "BOB", "BEGIN:VCARD\r\nFN:Bob\r\nEND:VCARD\r\n");
  import(store, "ANN", "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n");
  ASSERT_TRUE(store.Save());

  // Each record: the 32-byte header, then eight lines each ending in two
  // zero bytes; the four empty ones are TITLE, ROLE, ORG and URL.
  const auto record = [](std::uint8_t index, const std::string& name) {
    // The header holds the two magic bytes, the index byte and a zero, then six 4-byte offsets and
    // four zero bytes: 4 + 24 + 4 = 32.
    std::string r = {'\x88', '\x77', static_cast<char>(index), 0};
    // Offsets count from the record's start. BEGIN:VCARD (11+2) and FN:Ann (6+2) end at 32+13+8 =
    // 53, where N starts. N (6+2) ends at 61, where TITLE starts. TITLE, ROLE and ORG take two
    // bytes each, so URL sits at 67. TEL, EMAIL and ADR have no line and point at 32.
    const std::uint32_t offsets[] = {53, 32, 61, 32, 67, 32};  // N TEL TITLE EMAIL URL ADR
    for (const std::uint32_t o : offsets) r += std::string{static_cast<char>(o), 0, 0, 0};
    r += std::string(4, '\0');
    const std::string z(2, '\0');
    r += "BEGIN:VCARD" + z + "FN:" + name + z + "N:;;;;" + z + z + z + z + z + "END:VCARD" + z;
    return r;
  };
  const std::string body = record(0, "Ann") + record(1, "Bob");
  // Each record is 32 header bytes plus 48 text bytes, 80 in all, so two records make 160. Ann is
  // first as sorted, with index 0.
  ASSERT_EQ(body.size(), 160u);
  const std::string pkg = readDb("VCARD.PKG");
  ASSERT_EQ(pkg.size(), 512u + 160u);
  EXPECT_EQ(pkg.substr(512), body);
  EXPECT_EQ(TFileHeader(reinterpret_cast<const std::uint8_t*>(pkg.data())).Count(), 2u);

  const auto entry = [](std::uint8_t index, const std::string& id, const std::string& name,
                        std::uint8_t text, std::uint8_t last) {
    // Each index entry is 68 bytes: the index at 0, the id from 2, the name from 10 (50 bytes, up
    // to 60), the text start at 60 and the record's last byte at 64.
    std::string e(68, '\0');
    e[0] = static_cast<char>(index);
    e.replace(2, id.size(), id);
    e.replace(10, name.size(), name);
    e[60] = static_cast<char>(text);
    e[64] = static_cast<char>(last);
    return e;
  };
  const std::string pgi = readDb("VCARD.PGI");
  ASSERT_EQ(pgi.size(), 512u + 136u);
  // Index offsets count from the package body's start. Ann's record spans 0..79 with its text at
  // 32, and Bob's spans 80..159 with its text at 112.
  EXPECT_EQ(pgi.substr(512), entry(0, "ANN", "Ann", 32, 79) + entry(1, "BOB", "Bob", 112, 159));
  EXPECT_TRUE(TFileHeader(reinterpret_cast<const std::uint8_t*>(pgi.data())).IsValid());
}

TEST_F(ContactStore, AnEmptyStoreSavesTwoHeaders) {
  TvCardDBM store(kDb, "F:\\");
  EXPECT_TRUE(store.FilesMissing());
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.FilesMissing());
  // With zero contacts, Save still writes both 512-byte headers, and Load accepts them as an empty
  // store.
  EXPECT_EQ(readDb("VCARD.PKG").size(), 512u);
  EXPECT_EQ(readDb("VCARD.PGI").size(), 512u);
  TvCardDBM again(kDb, "F:\\");
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.GetCount(), 0);
}

TEST_F(ContactStore, ImportsStopAtTheLimit) {
  // StoreCapacity clamps its argument to 0..65535.
  EXPECT_EQ(StoreCapacity(-1), 0);
  EXPECT_EQ(StoreCapacity(1000), 1000);
  EXPECT_EQ(StoreCapacity(70000), 65535);
  struct Case {
    std::int32_t maxCount;
    int imports;
    int expected;
  };
  for (const Case c : {Case{1000, 1001, 1000}, Case{3, 5, 3}, Case{0, 1, 0}, Case{-4, 1, 0}}) {
    TvCardDBM store(kDb, "F:\\");
    // Every new store starts at the default limit until SetMaxCount changes it.
    EXPECT_EQ(store.MaxCount(), TvCardDBM::kDefaultMaxCount);
    store.SetMaxCount(c.maxCount);
    for (int i = 0; i < c.imports; ++i) import(store, std::to_string(i), Card("n" + std::to_string(i)));
    EXPECT_EQ(store.GetCount(), c.expected) << c.maxCount;
    // IsFull holds once the count reaches the limit. This includes a limit of 0, whether given as
    // 0 or as a negative value.
    EXPECT_TRUE(store.IsFull()) << c.maxCount;
  }
}

TEST_F(ContactStore, DeleteAndIndexesOutsideTheList) {
  TvCardDBM store(kDb, "F:\\");
  import(store, "A", Card("a"));
  import(store, "B", Card("b"));
  // Deleting "a" moves "b" to index 0, so index 1 is now outside the list and throws.
  store.Delete(0);
  EXPECT_EQ(Names(store), std::vector<std::string>{"b"});
  EXPECT_THROW(store.Delete(1), std::out_of_range);
  EXPECT_THROW(store.GetName(-1), std::out_of_range);
  EXPECT_THROW(store.GetFileName(5), std::out_of_range);
}

TEST_F(ContactStore, EnsureLoadedReadsOnceUntilCleared) {
  TvCardDBM writer(kDb, "F:\\");
  import(writer, "A", Card("a"));
  ASSERT_TRUE(writer.Save());

  TvCardDBM store(kDb, "F:\\");
  // The first EnsureLoaded reads "a". The second does not read again, so the imported "b" stays
  // beside it.
  ASSERT_TRUE(store.EnsureLoaded());
  import(store, "B", Card("b"));
  EXPECT_TRUE(store.EnsureLoaded());
  EXPECT_EQ(store.GetCount(), 2);
  // ClearItems empties the list without making EnsureLoaded read again. Clear does make it read
  // again, so "a" comes back from the files.
  store.ClearItems();
  EXPECT_TRUE(store.EnsureLoaded());
  EXPECT_EQ(store.GetCount(), 0);
  store.Clear();
  EXPECT_TRUE(store.EnsureLoaded());
  EXPECT_EQ(Names(store), std::vector<std::string>{"a"});
}

// A saved store of three contacts whose index entry 1 (of "b") is damaged:
// that contact is skipped, the others load.
TEST_F(ContactStore, DamagedEntriesAreSkipped) {
  struct Case {
    const char* what;
    std::size_t offset;  // within entry 1 of VCARD.PGI, or the record of "b" in VCARD.PKG
    std::uint32_t value;
    bool inPackage;
  };
  // Entry 1's record spans bytes 80..159 of the package body, with its text from 112. Text offsets
  // 10 and 200 and last bytes 5000 and 100 all break that record's bounds. Index 7 is not its
  // index, and 0x1234 replaces the record's magic.
  const Case cases[] = {
      {"text offset inside the record header", 60, 10, false},
      {"first byte after the last", 60, 200, false},
      {"last byte beyond the package", 64, 5000, false},
      {"record shorter than its header", 64, 100, false},
      {"index differs from the record's", 0, 7, false},
      {"magic", 0, 0x1234, true},
  };
  for (const Case& c : cases) {
    TvCardDBM writer(kDb, "F:\\");
    for (const char* name : {"a", "b", "c"}) import(writer, name, Card(name));
    ASSERT_TRUE(writer.Save());
    const std::string file = c.inPackage ? "VCARD.PKG" : "VCARD.PGI";
    std::string image = readDb(file);
    // Entry 1 starts 68 bytes into the index body. In the package, the offset of "b"'s record
    // comes from the writer's sorted item 1.
    const std::size_t at = 512 + (c.inPackage ? writer.GetItem(1).recordStart : 68) + c.offset;
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data()) + at;
    // The fields at offset 0 (index and magic) are 16 bits wide; those at 60 and 64 are 32 bits.
    if (c.offset == 0) WriteU16(bytes, static_cast<std::uint16_t>(c.value));
    else WriteU32(bytes, c.value);
    // Re-summing keeps the file header valid, so only the entry check can reject the damage.
    Resum(image);
    writeDb(file, image);

    TvCardDBM store(kDb, "F:\\");
    // Load still succeeds; only "b" is dropped and its neighbours load.
    EXPECT_TRUE(store.Load()) << c.what;
    EXPECT_EQ(Names(store), (std::vector<std::string>{"a", "c"})) << c.what;
  }
}

TEST_F(ContactStore, DamagedOrMissingFilesLoadEmptyAndAreOverwritten) {
  struct Case {
    const char* what;
    const char* file;
    int damage;  // 0 remove, 1 flip a body byte, 2 cut the body short
  };
  const Case cases[] = {{"package missing", "VCARD.PKG", 0},
                        {"index missing", "VCARD.PGI", 0},
                        {"index sum", "VCARD.PGI", 1},
                        {"package sum", "VCARD.PKG", 1},
                        {"index shorter than its count", "VCARD.PGI", 2}};
  for (const Case& c : cases) {
    TvCardDBM writer(kDb, "F:\\");
    import(writer, "A", Card("a"));
    ASSERT_TRUE(writer.Save());
    std::string image = readDb(c.file);
    if (c.damage == 0) {
      // The read-only attribute is cleared first, so the delete can succeed.
      platform::setFileAttributes(kDb + std::string(c.file), platform::kAttrArchive);
      ASSERT_TRUE(platform::deleteFile(kDb + std::string(c.file)));
    } else {
      // Byte 520 is the body's ninth byte. With no re-sum, flipping it breaks the body sum.
      if (c.damage == 1) image[520] ^= 1;
      // Cutting one byte leaves a 67-byte index body under a count of one 68-byte entry.
      if (c.damage == 2) image.resize(image.size() - 1);
      writeDb(c.file, image);
    }

    TvCardDBM store(kDb, "F:\\");
    // Only a removed file counts as missing; damaged files still exist.
    EXPECT_EQ(store.FilesMissing(), c.damage == 0) << c.what;
    // Either way, EnsureLoaded reports failure and leaves the list empty.
    EXPECT_FALSE(store.EnsureLoaded()) << c.what;
    EXPECT_EQ(store.GetCount(), 0) << c.what;
    import(store, "B", Card("b"));
    // Save writes both files afresh, so the next store loads only "b".
    ASSERT_TRUE(store.Save()) << c.what;
    TvCardDBM again(kDb, "F:\\");
    EXPECT_TRUE(again.Load()) << c.what;
    EXPECT_EQ(Names(again), std::vector<std::string>{"b"}) << c.what;
  }
}

TEST_F(ContactStore, SaveReplacesAFileItCannotRead) {
  TvCardDBM writer(kDb, "F:\\");
  ASSERT_TRUE(writer.Save());
  platform::setFileAttributes(std::string(kDb) + "VCARD.PGI", platform::kAttrArchive);
  // The handle holds VCARD.PGI with no sharing, so Load throws EInOutError instead of returning
  // false.
  platform::File holder = platform::File::open(std::string(kDb) + "VCARD.PGI",
                                               platform::kAccessReadWrite, platform::kShareNone,
                                               platform::Disposition::OpenExisting);
  ASSERT_TRUE(holder.isOpen());
  TvCardDBM store(kDb, "F:\\");
  EXPECT_THROW(store.Load(), platform::EInOutError);
  import(store, "A", Card("a"));
  // Save reports success while the file is held, and after the handle closes a fresh store loads
  // "a".
  EXPECT_TRUE(store.Save());
  holder.close();
  TvCardDBM again(kDb, "F:\\");
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(Names(again), std::vector<std::string>{"a"});
}

TEST_F(ContactStore, NothingIsWrittenWhenThePlayerIsGone) {
  TvCardDBM store(kDb, "F:\\");
  import(store, "A", Card("a"));
  machine_.unplug('F');
  // With the player unplugged, Save returns false. After it is plugged back in, FilesMissing shows
  // that neither file was written.
  EXPECT_FALSE(store.Save());
  machine_.plugIn('F');
  EXPECT_TRUE(store.FilesMissing());
}

}  // namespace
