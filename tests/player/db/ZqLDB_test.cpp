/*
 * Tests the list database class by building its files byte by byte and checking how they load,
 * save and change under edits. Header and Build put together a 512-byte header and a body of
 * tagged entries, an end marker and 16-bit ids, with both byte sums filled in. Each test can then
 * write a good or deliberately broken file through the SongListFixture helpers and open it.
 * Round-trip tests compare Save output and MakeImage against the same bytes, and the damage table
 * checks that every broken form opens as an empty, invalid list.
 */
#include "player/db/ZqLDB.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "player/db/GrpMethod.h"
#include "tests/player/db/SongListFixture.h"
#include "tests/support/OutsideTools.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Path = std::vector<std::uint16_t>;

// ARTIST.LDD holding artist A with albums X (ids 0 and 3) and Y (id 2), and
// artist B with album Z (id 1), byte by byte.
const Bytes kArtistTable = {
    0x88, 0x90, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00,  // A/X: node 1, ids 0-1
    0x88, 0x90, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00,  // A/Y: node 1, id 2
    0x88, 0x90, 0x03, 0x00, 0x03, 0x00, 0x03, 0x00,  // B/Z: node 3, id 3
    0xA0, 0x90,                                      // end marker
    0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01, 0x00,  // ids 0, 3, 2, 1
};
// Byte sum of kArtistTable as Build computes it: the three entry rows add up to 282, 285 and 289,
// the end marker to 304 and the ids to 6, giving 1166, which is 0x048E.
constexpr std::uint16_t kArtistBodySum = 0x048E;

// The header; its sum is computed unless given.
Bytes Header(std::uint32_t n, std::uint32_t e, std::uint32_t g, std::uint16_t bodySum,
             std::optional<std::uint16_t> headerSum = std::nullopt) {
  // All fields are little-endian: the id count goes at byte 0, the entry count at 8, the group
  // count at 12 and the body sum at 16, each written by put. Every other byte stays zero.
  Bytes header(512, 0);
  auto put = [&](std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  put(0, n, 4);
  put(8, e, 4);
  put(12, g, 4);
  put(16, bodySum, 2);
  unsigned sum = 0;
  // The header sum is the byte sum of all 512 bytes except its own two at 24 and 25, cut to 16
  // bits. For Header(4, 3, 1, 0x048E) that is 4 + 3 + 1 + 0x8E + 0x04 = 0x9A.
  for (std::size_t i = 0; i < header.size(); ++i) sum += (i == 24 || i == 25) ? 0 : header[i];
  put(24, headerSum.value_or(static_cast<std::uint16_t>(sum)), 2);
  return header;
}

// Takes the first vector by value, so the caller's copy is left unchanged.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A list database file built from its parts: the header's id count (the
// number of ids unless given), the entries, the ids, and the body sum (the
// right one plus sumDelta).
struct LddParts {
  // Each entry is written as the tag bytes 0x88 0x90 followed by node, first and last as 16-bit
  // values. First and last are positions in the id table, and first 0xFFFF with last 0xFFFE makes
  // an empty run.
  struct Entry {
    std::uint16_t node, first, last;
  };
  std::vector<Entry> entries{};
  std::vector<std::uint16_t> ids{};
  // When unset, Build writes the real number of ids into the header. Setting it lets a test claim
  // a count the body does not hold.
  std::optional<std::uint32_t> idCount{};
  // Added to the correct body sum before it is cut to 16 bits, so a value of 1 gives a sum that is
  // off by one.
  int sumDelta = 0;
  // When false, the 0xA0 0x90 marker between the entries and the ids is left out.
  bool endMark = true;
  std::size_t dropBytes = 0;  // cut off the end of the file
};

std::string Build(const LddParts& parts) {
  Bytes body;
  auto put16 = [&](std::uint16_t v) {
    body.push_back(static_cast<std::uint8_t>(v));
    body.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  for (const auto& entry : parts.entries) {
    body.push_back(0x88);
    body.push_back(0x90);
    put16(entry.node);
    put16(entry.first);
    put16(entry.last);
  }
  if (parts.endMark) {
    body.push_back(0xA0);
    body.push_back(0x90);
  }
  // The ids follow the marker in the order given; the artist test reads its ids back in file
  // order, 0, 3, 2, 1.
  for (const std::uint16_t id : parts.ids) put16(id);
  unsigned sum = 0;
  for (const std::uint8_t b : body) sum += b;
  // The header's entry count is the number of entries, and its group count is always 1 whatever
  // the list kind.
  Bytes file = Concat(Header(parts.idCount.value_or(static_cast<std::uint32_t>(parts.ids.size())),
                             static_cast<std::uint32_t>(parts.entries.size()), 1,
                             static_cast<std::uint16_t>(sum + parts.sumDelta)),
                      body);
  // The file is trimmed after the sums are set, so a cut file still carries the sums of the whole
  // body.
  file.resize(file.size() - parts.dropBytes);
  return AsString(file);
}

class ListDbTest : public SongListFixture {
 protected:
  // Writes straight to the host copy of a database file without going through the class under
  // test, so a test can plant a file before opening it.
  void WriteDbFile(const std::string& name, const std::string& bytes) {
    sim::WriteHostFile(HostDbFile(name), bytes);
  }
  std::string ReadDbFile(const std::string& name) {
    return sim::ReadHostFile(HostDbFile(name));
  }
  // Songs for the golden artist list: ids 0 to 3.
  void AddArtistSongs() {
    AddSong({.title = "t0", .artist = "A", .album = "X", .track = "01"});
    AddSong({.title = "t1", .artist = "B", .album = "Z", .track = "01"});
    AddSong({.title = "t2", .artist = "A", .album = "Y", .track = "01"});
    AddSong({.title = "t3", .artist = "A", .album = "X", .track = "02"});
  }
  // Reads a group's ids in stored order through GetId, one position at a time up to the group's id
  // count.
  static std::vector<int> Ids(const TZqLDB& list, int group) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetGroup(group)->GetIdCount(); ++i) ids.push_back(list.GetId(group, i));
    return ids;
  }
};

TEST_F(ListDbTest, ArtistListIsWrittenOneEntryPerAlbum) {
  AddArtistSongs();
  {
    TZqLDB artists(songs.get(), MakeGrpMethod(TListKind::kArtist, 5000), DbFile("ARTIST.LDD"), false);
    ASSERT_EQ(artists.AddGroup("ARTIST"), 0);
    // The ids go in as 0 to 3. The list orders them by artist and then album, giving the table's
    // 0, 3, 2, 1, with album X's two songs under one entry.
    for (std::uint16_t id = 0; id < 4; ++id) artists.AddIdToGroup(0, id);
    ASSERT_TRUE(artists.Save());
  }
  // The header sum 0x009A passed here is the same value Header would compute itself; it is given
  // explicitly to pin the value.
  EXPECT_EQ(ReadDbFile("ARTIST.LDD"), AsString(Concat(Header(4, 3, 1, kArtistBodySum, 0x009A), kArtistTable)));
}

TEST_F(ListDbTest, LoadedHeaderKeepsItsReservedBytes) {
  AddArtistSongs();
  // The header sum 0xDEAD is wrong on purpose. The list below still loads as valid, so a wrong
  // header sum does not make it reject the file.
  Bytes loaded = Concat(Header(4, 3, 1, kArtistBodySum, 0xDEAD), kArtistTable);  // stale header sum
  loaded[5] = 0x11;    // reserved
  loaded[300] = 0x22;  // reserved
  loaded[10] = 0x33;   // the entry count's upper half
  loaded[14] = 0x44;   // the group count's upper half
  WriteDbFile("ARTIST.LDD", AsString(loaded));

  // A list made with the manager's spelling keeps the artist layout.
  TGrpMethod method = MakeGrpMethod(TListKind::kArtist, 5000);
  // The loaded group takes its name from the method, not from the file.
  method.groupNames = {"Artist"};
  TZqLDB artists(songs.get(), method, DbFile("ARTIST.LDD"), true);
  ASSERT_TRUE(artists.IsValid());
  ASSERT_EQ(artists.GetGroupCount(), 1);
  EXPECT_EQ(artists.GetGroup(0)->Name(), "Artist");
  EXPECT_EQ(Ids(artists, 0), (std::vector<int>{0, 3, 2, 1}));
  // Path {0, 1} picks artist A's second album, which is Y.
  EXPECT_EQ(artists.GetGroup(0)->GetNodeName(1, Path{0, 1}), "Y");

  // The rewritten image keeps reserved bytes 5 and 300 and adds them into a freshly computed
  // header sum of 0x9A + 0x11 + 0x22. Bytes 10 and 14 come back zero because the entry and group
  // counts are rewritten from the list.
  Bytes expected = Concat(Header(4, 3, 1, kArtistBodySum, 0x009A + 0x11 + 0x22), kArtistTable);
  expected[5] = 0x11;
  expected[300] = 0x22;
  EXPECT_EQ(artists.MakeImage(), AsString(expected));
}

TEST_F(ListDbTest, SmallestFileIsAValidEmptyList) {
  // The body is only the end marker, whose bytes 0xA0 + 0x90 sum to 0x0130. A header that gives
  // zero groups still loads as one group named after the list kind.
  WriteDbFile("SONGS.LDD", AsString(Concat(Header(0, 0, 0, 0x0130), {0xA0, 0x90})));
  const TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kSongs, 5000), DbFile("SONGS.LDD"), true);
  EXPECT_TRUE(list.IsValid());
  ASSERT_EQ(list.GetGroupCount(), 1);
  EXPECT_EQ(list.GetGroup(0)->Name(), "SONGS");
  EXPECT_EQ(list.GetIdCount(), 0);
}

TEST_F(ListDbTest, CollectionRunsBecomeGroupsAndMissingNamesNoName) {
  // Two runs in a collection list: the first covers id positions 0 and 1, and the second is empty.
  WriteDbFile("MYCOL.LDD", Build({.entries = {{1, 0, 1}, {2, 0xFFFF, 0xFFFE}}, .ids = {7, 8}}));
  const TZqLDB list(songs.get(),
                    MakeGrpMethod(TListKind::kMyCol, 5000, {"Fm", "Rec", "Mine", "Ours", "Yours"}),
                    DbFile("MYCOL.LDD"), true);
  ASSERT_TRUE(list.IsValid());
  std::vector<std::string> names;
  for (int i = 0; i < list.GetGroupCount(); ++i) names.push_back(list.GetGroup(i)->Name());
  // There is one group for each of the method's five names. Only the groups matching the file's
  // two runs keep their given names; the rest read as "No name".
  EXPECT_EQ(names, (std::vector<std::string>{"Fm", "Rec", "No name", "No name", "No name"}));
  EXPECT_EQ(Ids(list, 0), (std::vector<int>{7, 8}));
  EXPECT_EQ(list.GetGroup(1)->GetIdCount(), 0);  // first FFFF, last FFFE: no ids
}

TEST_F(ListDbTest, MoreRunsThanNamesAreNoName) {
  // Each run holds one id position, so the second group holds id 5. It is named "No name" because
  // the method names only one group.
  WriteDbFile("MYCOL.LDD", Build({.entries = {{1, 0, 0}, {2, 1, 1}}, .ids = {4, 5}}));
  const TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kMyCol, 5000, {"Fm"}), DbFile("MYCOL.LDD"),
                    true);
  ASSERT_EQ(list.GetGroupCount(), 2);
  EXPECT_EQ(list.GetGroup(1)->Name(), "No name");
  EXPECT_EQ(Ids(list, 1), (std::vector<int>{5}));
}

TEST_F(ListDbTest, SingleGroupListHoldsEveryRun) {
  LddParts parts;
  for (std::uint16_t i = 0; i < 26; ++i) {
    AddSong({.title = std::string(1, static_cast<char>('A' + i))});
    // Each song gets its own entry, with node i + 1 covering id position i, so the songs list ends
    // up with 26 top-level nodes in its one group.
    parts.entries.push_back({static_cast<std::uint16_t>(i + 1), i, i});
    parts.ids.push_back(i);
  }
  WriteDbFile("SONGS.LDD", Build(parts));
  const TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kSongs, 5000), DbFile("SONGS.LDD"), true);
  ASSERT_TRUE(list.IsValid());
  ASSERT_EQ(list.GetGroupCount(), 1);
  EXPECT_EQ(list.GetIdCount(), 26);
  EXPECT_EQ(list.GetGroup(0)->GetNodeCount(0, Path{}), 26);
  // Rebuilding from the same parts gives the file that was loaded, so the image must match it byte
  // for byte.
  EXPECT_EQ(list.MakeImage(), Build(parts));
}

struct Damage {
  const char* what;
  TListKind kind;
  std::string file;
};

TEST_F(ListDbTest, DamagedFilesOpenEmptyAndNotValid) {
  // Each case breaks one rule of the format: a file too short for its header, a missing or cut-off
  // end marker, a body sum off by one, a header id count above the ids present, entries reaching
  // past or falling short of the id table, 65536 ids that 16-bit positions cannot address, three
  // runs for two group cells, and runs {1,1} then {0,0} in a collection list.
  const Damage cases[] = {
      {"one byte", TListKind::kSongs, std::string(1, '\0')},
      {"header only", TListKind::kSongs, std::string(512, '\0')},
      {"no end marker", TListKind::kSongs, Build({.entries = {{1, 0xFFFF, 0xFFFE}}, .endMark = false})},
      {"marker cut by the file's end", TListKind::kSongs,
       Build({.entries = {{1, 0xFFFF, 0xFFFE}}, .dropBytes = 1})},
      {"wrong body sum", TListKind::kSongs, Build({.entries = {{1, 0, 0}}, .ids = {0}, .sumDelta = 1})},
      {"fewer ids than the count", TListKind::kSongs,
       Build({.entries = {{1, 0, 2}}, .ids = {0, 1}, .idCount = 3})},
      {"entry past the ids", TListKind::kSongs, Build({.entries = {{1, 1, 2}}, .ids = {0, 1}})},
      {"counts not adding up", TListKind::kSongs, Build({.entries = {{1, 0, 0}}, .ids = {0, 1}})},
      {"more ids than 16-bit positions", TListKind::kSongs,
       Build({.entries = {{1, 0, 0xFFFF}}, .ids = std::vector<std::uint16_t>(0x10000, 0)})},
      {"more runs than group cells", TListKind::kMyCol,
       Build({.entries = {{1, 0xFFFF, 0xFFFE}, {2, 0xFFFF, 0xFFFE}, {3, 0xFFFF, 0xFFFE}}})},
      {"run past the ids", TListKind::kMyCol, Build({.entries = {{1, 1, 1}, {1, 0, 0}}, .ids = {0, 1}})},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    WriteDbFile("LIST.LDD", damage.file);
    // The limit of 2 gives the collection cases two group cells, so three runs are too many for
    // them.
    const TZqLDB list(songs.get(), MakeGrpMethod(damage.kind, 2, {"Fm", "Rec"}), DbFile("LIST.LDD"),
                      true);
    EXPECT_FALSE(list.IsValid());
    EXPECT_EQ(list.GetGroupCount(), 0);
    EXPECT_EQ(list.GetIdCount(), 0);
  }
}

TEST_F(ListDbTest, RunPastTheIdsIsNoDamageInASingleGroupList) {
  // The same runs that break a collection list load fine as a search result list, which is opened
  // here without a song database.
  WriteDbFile("SONGS.LDD", Build({.entries = {{1, 1, 1}, {1, 0, 0}}, .ids = {0, 1}}));
  const TZqLDB list(nullptr, MakeGrpMethod(TListKind::kSearchResult, 5000), DbFile("SONGS.LDD"), true);
  EXPECT_TRUE(list.IsValid());
  EXPECT_EQ(Ids(list, 0), (std::vector<int>{0, 1}));
}

TEST_F(ListDbTest, EveryGroupingSurvivesSaveAndLoad) {
  // The fields repeat artists, albums, genres and years, and some differ only in letter case, so
  // every grouping meets both shared and distinct keys.
  const SongFields fields[] = {
      {"Delta", "Bob", "Blue", "02", "Rock", "1999"}, {"alpha", "amy", "Red", "01", "Pop", "2001"},
      {"Charlie", "Bob", "Blue", "01", "Rock", "1999"}, {"bravo", "Amy", "Red", "01", "pop", "2001"},
      {"Echo", "Carl", "Green", "03", "Jazz", "1985"},
  };
  for (const SongFields& song : fields) AddSong(song);
  const TListKind kinds[] = {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum, TListKind::kMyCol,
                             TListKind::kGenre, TListKind::kYear,   TListKind::kDvr};
  const std::vector<std::string> collections = {"Fm", "Rec", "Mine"};
  for (const TListKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TGrpMethod method = MakeGrpMethod(kind, 5000, collections);
    std::string image;
    std::vector<int> order;
    {
      // For every grouping method, the list is built, saved and reloaded with the same method. The
      // reload must give back the same group count, the same id order and the same image.
      TZqLDB list(songs.get(), method, DbFile("LIST.LDD"), false);
      for (const std::string& name : method.groupNames) list.AddGroup(name);
      const int last = list.GetGroupCount() - 1;
      for (std::uint16_t id = 0; id < 5; ++id) list.AddIdToGroup(last, id);
      list.RemoveEmptySubLists();
      ASSERT_TRUE(list.Save());
      image = list.MakeImage();
      // The order is read after saving because, as the artist test shows, the list can store ids
      // in a different order than they were added.
      order = Ids(list, last);
    }
    EXPECT_EQ(ReadDbFile("LIST.LDD"), image);
    const TZqLDB loaded(songs.get(), method, DbFile("LIST.LDD"), true);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.GetGroupCount(), static_cast<int>(method.groupNames.size()));
    EXPECT_EQ(Ids(loaded, loaded.GetGroupCount() - 1), order);
    EXPECT_EQ(loaded.MakeImage(), image);
  }
}

TEST_F(ListDbTest, IdLimitAndGroupCells) {
  TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kMyCol, 2), DbFile("MYCOL.LDD"), false);
  // AddIdToGroup returns 0 on success and -1 for a missing group or a reached id limit; AddGroup
  // returns the new group's index or -1.
  EXPECT_EQ(list.AddIdToGroup(0, 1), -1);  // no group yet
  EXPECT_EQ(list.AddGroup("Fm"), 0);
  EXPECT_EQ(list.AddGroup("Rec"), 1);
  EXPECT_EQ(list.AddGroup("Full"), -1);  // every cell in use
  EXPECT_EQ(list.AddIdToGroup(0, 1), 0);
  EXPECT_EQ(list.AddIdToGroup(1, 2), 0);
  // With a limit of 2, the count covers all groups together: one id in each of the two groups
  // fills it.
  EXPECT_EQ(list.AddIdToGroup(1, 3), -1);  // the id limit is reached
  EXPECT_EQ(list.GetIdCount(), 2);
}

TEST_F(ListDbTest, RemoveAndRenumberAcrossGroups) {
  // With an empty file path the list works in memory, but Save fails.
  TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kMyCol, 5000), "", false);
  for (const char* name : {"a", "b", "c"}) list.AddGroup(name);
  for (const std::uint16_t id : {9, 10, 11, 12}) list.AddIdToGroup(0, id);
  list.AddIdToGroup(1, 10);

  EXPECT_EQ(list.RemoveIdFromAll(13), -1);
  EXPECT_EQ(list.GetIdCount(), 5);
  // Id 10 was in groups 0 and 1. Removing it from all leaves group 0 with 9, 11, 12 and group 1
  // empty, so the group-only removal that follows finds nothing.
  EXPECT_EQ(list.RemoveIdFromAll(10), 0);
  EXPECT_EQ(list.RemoveIdFromGroup(1, 10), -1);
  EXPECT_EQ(list.RemoveIdFromGroup(7, 9), -1);
  // Every id above 10 drops by one, so 9, 11, 12 become 9, 10, 11.
  list.RenumberAfterDelete(10);
  EXPECT_EQ(Ids(list, 0), (std::vector<int>{9, 10, 11}));

  list.DeleteGroup(1);
  // The index is out of range, so the group count stays 2.
  list.DeleteGroup(5);
  ASSERT_EQ(list.GetGroupCount(), 2);
  EXPECT_EQ(list.GetGroup(1)->Name(), "c");
  EXPECT_EQ(list.GetGroup(2), nullptr);
  EXPECT_EQ(list.GetId(2, 0), -1);
  EXPECT_FALSE(list.Save());  // the search list has no file
}

TEST_F(ListDbTest, PrunedCollectionStillWritesItsEntry) {
  {
    TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kMyCol, 5000), DbFile("MYCOL.LDD"), false);
    list.AddGroup("Fm");
    list.AddGroup("Rec");
    // Fm stays empty and is pruned before the save, yet the reload still finds both groups. An
    // empty collection therefore keeps its entry in the file.
    list.AddIdToGroup(1, 4);
    list.RemoveEmptySubLists();
    ASSERT_TRUE(list.Save());
  }
  const TZqLDB loaded(songs.get(), MakeGrpMethod(TListKind::kMyCol, 5000, {"Fm", "Rec"}),
                      DbFile("MYCOL.LDD"), true);
  EXPECT_EQ(loaded.GetGroup(0)->GetIdCount(), 0);
  EXPECT_EQ(Ids(loaded, 1), (std::vector<int>{4}));
}

TEST_F(ListDbTest, FileStaysOpenExclusivelyAcrossSaves) {
  auto tryOpen = [&] {
    // Opens the file without sharing, which fails with a sharing violation while the list holds
    // it.
    return platform::File::open(DbFile("SONGS.LDD"), platform::kAccessRead, platform::kShareNone,
                                platform::Disposition::OpenExisting);
  };
  {
    TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kSongs, 5000), DbFile("SONGS.LDD"), true);
    EXPECT_TRUE(list.IsValid());  // created: an empty list
    EXPECT_EQ(tryOpen().error(), platform::kErrorSharingViolation);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(tryOpen().error(), platform::kErrorSharingViolation);
  }
  EXPECT_TRUE(tryOpen().isOpen());
  // A saved empty list is the 512-byte header plus the two-byte end marker.
  EXPECT_EQ(ReadDbFile("SONGS.LDD").size(), 514u);
}

TEST_F(ListDbTest, UncreatableFileRaises) {
  try {
    // The folder does not exist, so creating the file fails and the constructor throws.
    TZqLDB list(songs.get(), MakeGrpMethod(TListKind::kSongs, 5000), root + "NOFOLDER\\SONGS.LDD", true);
    FAIL() << "no error raised";
  } catch (const platform::EAssertionFailed& error) {
    EXPECT_NE(std::string(error.what()).find("FileCreate error:"), std::string::npos) << error.what();
  }
}

}  // namespace
