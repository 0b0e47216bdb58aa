/*
 * Tests the database manager of a simulated player on drive F: through its device manager. Each
 * test adds a player and opens the manager, usually resetting it and filling it with tracks
 * through AddFile. It then saves every file, resets the manager to close the files, and opens it
 * again to check what loads. The checks cover byte images of a first save, collection edits,
 * deletions that renumber ids across every list, and which damaged or missing files leave the
 * player not ready or in repair mode.
 */
#include "player/db/ZqDbM.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/files/CheckedFileHeader.h"
#include "player/files/ZqUtil.h"
#include "player/device/ZqDevManager.h"
#include "tests/support/SimPlayer.h"
#include "tests/support/CheckedImage.h"
#include "tests/support/OutsideTools.h"

namespace {

void WriteHost(const std::string& path, const std::string& bytes) {
  // Removes any existing copy first, so the new bytes replace it whole.
  std::filesystem::remove(path);
  sim::WriteHostFile(path, bytes);
}

// A fixed-width field: the text, zero-padded.
std::string Field(const std::string& text, std::size_t width) {
  // Longer text is cut to the width and shorter text padded with zeros, so "Disc" at width 64
  // becomes 4 letters and 60 zero bytes.
  std::string field = text.substr(0, width);
  field.resize(width, '\0');
  return field;
}

std::string Le16(unsigned value) {
  // Low byte first: 0x0102 gives the bytes 0x02, 0x01.
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// A player F: (no demo pictures) with its device manager.
class DatabaseManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the global device settings and sets the two built-in collection names, so every test
    // starts from the same names.
    ZqDevSettings = {};
    LddMusicRecText = "Recorded Songs";
    LddFmRecText = "Fm Recorded";
  }
  void AddPlayer(std::uint8_t flags = kProfileYearField, std::uint16_t songLimit = 0) {
    sim::ProfileOptions options;
    // kProfileNoDemoPics is always added to the flags given.
    options.flags = flags | kProfileNoDemoPics;
    options.songLimit = songLimit;
    machine_.addPlayer('F', options);
  }
  TZqDbM& Open() {
    // Replacing the pointer destroys any earlier manager before the new one opens the player.
    manager_ = std::make_unique<TZqdev_manager>();
    // Index 0 is the one player added; a null result means the manager found none.
    TZqDbM* dbm = manager_->GetDbM(0);
    if (dbm == nullptr) throw std::runtime_error("no player");
    return *dbm;
  }
  std::string Track(const std::string& folder, const std::string& name, const sim::TagValues& tags) {
    return machine_.addTrack('F', folder, name, {tags, std::nullopt});
  }
  std::string Host(const std::string& name) const { return machine_.hostPath('F', "MYMUSIC\\DB\\" + name); }
  // Opens the fresh player's databases and empties them, as a rebuild does.
  TZqDbM& Rebuilt() {
    TZqDbM& dbm = Open();
    // A player that was never saved is not ready, which is checked before ResetAll empties
    // everything.
    EXPECT_FALSE(dbm.IsReady());
    dbm.ResetAll();
    return dbm;
  }
  // A rebuilt, saved player with its tracks, opened again.
  TZqDbM& SavedWith(const std::vector<std::string>& titles) {
    TZqDbM& dbm = Rebuilt();
    for (const std::string& title : titles) {
      // Every track shares artist Band, album Disc, genre Rock and year 2000. Passing true adds
      // each record to the lists as well, and AddFile returns the new record count.
      EXPECT_GT(dbm.AddFile(Track("MYMUSIC\\ZQ", title + ".mp3", {title, "Band", "Disc", "Rock", "1", "2000"}), true),
                0);
    }
    dbm.SaveAll();
    // Destroying the manager releases its open files before the reopen reads them.
    manager_.reset();
    TZqDbM& reopened = Open();
    EXPECT_TRUE(reopened.IsReady());
    return reopened;
  }

  sim::Machine machine_;
  std::unique_ptr<TZqdev_manager> manager_;
};

TEST_F(DatabaseManager, FreshPlayerIsNotReadyUntilRebuiltAndSaved) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = Open();
  EXPECT_FALSE(dbm.AllFilesExisted());
  EXPECT_FALSE(dbm.IsReady());
  // Opening creates the song database file even though nothing loads from it.
  EXPECT_TRUE(std::filesystem::exists(Host("ZQ.GDD"))) << "the song database is created empty";
  EXPECT_FALSE(dbm.GetSongDb()->IsLoaded());

  dbm.ResetAll();
  const std::string one = Track("MYMUSIC\\ZQ", "one.mp3", {"One", "Band", "Disc", "Rock", "1", "2000"});
  ASSERT_EQ(dbm.AddFile(one, true), 1);
  dbm.SaveAll();

  // The song database, byte by byte.
  const std::string record = Field("\\ZQ\\", 28) + Field("one.MP3", 12) + Field("One", 64) + Field("Disc", 64) +
                             Field("Band", 64) + Field("Rock", 30) + "01" + Field("2000", 8) + Field("", 4);
  // The record width is 28 + 12 + 64 + 64 + 64 + 30 + 2 + 8 + 4 = 276. The folder is stored
  // relative to MYMUSIC, the extension in capitals, and track "1" as "01".
  ASSERT_EQ(record.size(), 276u);
  EXPECT_EQ(sim::ReadHostFile(Host("ZQ.GDD")), sim::CheckedImage(1, record));
  // Each keyed list: one entry for one top-level node holding id 0.
  const std::string entry = std::string("\x88\x90", 2) + Le16(1) + Le16(0) + Le16(0);
  const std::string listBody = entry + std::string("\xA0\x90", 2) + Le16(0);
  for (const char* list : {"SONGS.LDD", "ARTIST.LDD", "ALBUM.LDD", "GENRE.LDD", "YEAR.LDD"}) {
    std::string expected = std::string(512, '\0') + listBody;
    sim::PutLe16(expected, 8, 1);   // entries
    sim::PutLe16(expected, 12, 1);  // groups
    // The header count is the single id, and the sums cover the whole image.
    sim::SealCheckedImage(expected, 1, expected.size());
    EXPECT_EQ(sim::ReadHostFile(Host(list)), expected) << list;
  }
  EXPECT_EQ(sim::ReadHostFile(Host("MyCol.lst")),
            sim::CheckedImage(2, Field("Fm Recorded", 64) + Field("Recorded Songs", 64)));
  for (const char* file : {"ZQ.GDD", "SONGS.LDD", "MYCOL.LDD", "DVR.LDD", "MyCol.lst"}) {
    EXPECT_EQ(platform::fileAttributes(std::string("F:\\MYMUSIC\\DB\\") + file),
              platform::kAttrReadOnly | platform::kAttrHidden)
        << file;
  }
  // The search result list is never written to disk.
  EXPECT_FALSE(std::filesystem::exists(Host("Search result")));

  manager_.reset();
  TZqDbM& reopened = Open();
  EXPECT_TRUE(reopened.AllFilesExisted());
  EXPECT_TRUE(reopened.IsReady());
  EXPECT_EQ(reopened.GetSongDb()->GetRecordCount(), 1);
  EXPECT_EQ(reopened.GetList(TListKind::kMyCol)->GetGroupCount(), 2);
  EXPECT_EQ(reopened.GetList(TListKind::kMyCol)->GetGroup(0)->Name(), "Recorded Songs");
  EXPECT_EQ(reopened.GetList(TListKind::kMyCol)->GetGroup(1)->Name(), "Fm Recorded");
}

TEST_F(DatabaseManager, SaveAllSaysWhetherItWroteEverything) {
  AddPlayer();
  TZqDbM& dbm = Rebuilt();
  // SaveAll returns false while the player is unplugged, and a later call writes everything once
  // it is back.
  EXPECT_TRUE(dbm.SaveAll());
  machine_.unplug('F');
  EXPECT_FALSE(dbm.SaveAll());
  machine_.plugIn('F');
  EXPECT_TRUE(dbm.SaveAll());
  manager_.reset();
  EXPECT_TRUE(Open().IsReady());
}

TEST_F(DatabaseManager, YearFieldFollowsTheProfile) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer(0);
  TZqDbM& dbm = Rebuilt();
  ASSERT_EQ(dbm.AddFile(Track("MYMUSIC\\ZQ", "y.mp3", {"Y", "", "", "", "", "1990"}), true), 1);
  dbm.SaveAll();
  EXPECT_EQ(sim::ReadHostFile(Host("ZQ.GDD")).size(), 512u + 268u);
  manager_.reset();
  TZqDbM& reopened = Open();
  ASSERT_TRUE(reopened.IsReady());
  EXPECT_EQ(reopened.GetSongDb()->GetFieldAt(kGdbYear, 0), "????");
}

TEST_F(DatabaseManager, AddFileRefusals) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer(kProfileYearField, 2);
  TZqDbM& dbm = Rebuilt();
  const std::string outside = machine_.addTrack('F', "OTHER", "out.mp3", {});
  // A track outside the music folder and a missing file are both refused without touching the
  // database or the lists.
  EXPECT_EQ(dbm.AddFile(outside, true), -1);
  EXPECT_EQ(dbm.AddFile("F:\\MYMUSIC\\ZQ\\missing.mp3", true), -1);
  EXPECT_EQ(dbm.GetSongDb()->GetRecordCount(), 0);
  EXPECT_EQ(dbm.GetList(TListKind::kSongs)->GetIdCount(), 0);
  EXPECT_EQ(dbm.AddFile(Track("MYMUSIC\\ZQ", "a.mp3", sim::Titled("A")), true), 1);
  // Passing false adds the record but no list entries.
  EXPECT_EQ(dbm.AddFile(Track("MYMUSIC\\ZQ", "b.mp3", sim::Titled("B")), false), 2);
  // The song limit of 2 refuses a third record.
  EXPECT_EQ(dbm.AddFile(Track("MYMUSIC\\ZQ", "c.mp3", sim::Titled("C")), true), -1) << "song limit 2";
  EXPECT_EQ(dbm.GetList(TListKind::kSongs)->GetIdCount(), 1) << "b was added without lists";
}

TEST_F(DatabaseManager, CollectionsAndVoiceList) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = Rebuilt();
  ASSERT_EQ(dbm.AddFile(Track("MYMUSIC\\FM", "fm.mp3", sim::Titled("Fm")), false), 1);
  EXPECT_EQ(dbm.AddIdToCollection(TZqDbM::GetFmCollectionIndex(), 0), 1);
  ASSERT_EQ(dbm.AddFile(Track("MYMUSIC\\DVR", "talk.mp3", sim::Titled("Talk")), false), 2);
  EXPECT_EQ(dbm.AddLastRecordToDvrList(), 2);
  // The voice list holds id 1, the record just added, while the Fm collection holds id 0.
  EXPECT_EQ(dbm.GetList(TListKind::kDvr)->GetId(0, 0), 1);
  EXPECT_EQ(dbm.GetList(TListKind::kMyCol)->GetId(0, 0), 0);
  dbm.SaveAll();
  manager_.reset();
  EXPECT_TRUE(Open().IsReady());
}

TEST_F(DatabaseManager, AddCollectionSavesBothFilesOrChangesNeither) {
  // A song limit of 4 also limits collections to four group cells: the two built-in ones plus two
  // free.
  AddPlayer(kProfileYearField, 4);
  TZqDbM& dbm = Rebuilt();
  TZqLDB& groups = *dbm.GetList(TListKind::kMyCol);
  // AddCollection adds both a name and a group, saves the name file at once and returns the new
  // index.
  ASSERT_EQ(dbm.AddCollection("Mine"), 2);
  EXPECT_EQ(groups.GetGroup(2)->Name(), "Mine");
  EXPECT_NE(sim::ReadHostFile(Host("MyCol.lst")).find("Mine"), std::string::npos) << "saved at once";
  ASSERT_EQ(groups.AddGroup("Stray"), 3) << "the last group cell taken behind the name list's back";
  // No group cell is left, so the name is removed again and the name file keeps no trace of it.
  EXPECT_EQ(dbm.AddCollection("More"), -1);
  EXPECT_EQ(dbm.GetCollectionList()->GetCount(), 3) << "the name is taken back";
  EXPECT_EQ(sim::ReadHostFile(Host("MyCol.lst")).find("More"), std::string::npos);
  groups.DeleteGroup(3);
  ASSERT_EQ(dbm.AddCollection("Last"), 3);
  EXPECT_EQ(dbm.AddCollection("More"), -1) << "the name list is full";
  EXPECT_EQ(groups.GetGroupCount(), 4);
}

// A collection's edits change the lists in memory; each collection file is
// written only when it is saved, alone.
TEST_F(DatabaseManager, CollectionEditsAreSavedByTheFileTheyChanged) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer(kProfileYearField, 4);
  TZqDbM& dbm = SavedWith({"t0", "t1", "t2"});
  ASSERT_EQ(dbm.AddCollection("Mine"), 2);
  const TZqLDB& groups = *dbm.GetList(TListKind::kMyCol);
  const std::string groupsFile = sim::ReadHostFile(Host("MYCOL.LDD"));
  const std::string namesFile = sim::ReadHostFile(Host("MyCol.lst"));

  // Invalid ids such as -1 are skipped. The first call adds 0 and 2; the second adds 1 and 0
  // before the limit of 4 refuses the last 1, leaving 0, 2, 1, 0.
  EXPECT_TRUE(dbm.AddIdsToCollection(2, {0, -1, 2}));
  EXPECT_FALSE(dbm.AddIdsToCollection(2, {1, 0, 1})) << "the id limit of 4 refuses the last";
  EXPECT_FALSE(dbm.AddIdsToCollection(5, {1})) << "no such collection";
  ASSERT_EQ(groups.GetGroup(2)->GetIdCount(), 4);
  // Removing 2 and 1 leaves the two copies of id 0; -1 is ignored.
  dbm.RemoveIdsFromCollection(2, {2, -1, 1});
  ASSERT_EQ(groups.GetGroup(2)->GetIdCount(), 2);
  EXPECT_EQ(groups.GetId(2, 0), 0);
  EXPECT_EQ(groups.GetId(2, 1), 0);
  EXPECT_EQ(sim::ReadHostFile(Host("MYCOL.LDD")), groupsFile) << "nothing saved yet";
  // SaveCollectionGroups writes only MYCOL.LDD, and SaveCollectionNames writes only MyCol.lst.
  EXPECT_TRUE(dbm.SaveCollectionGroups());
  EXPECT_NE(sim::ReadHostFile(Host("MYCOL.LDD")), groupsFile);
  EXPECT_EQ(sim::ReadHostFile(Host("MyCol.lst")), namesFile);

  dbm.RenameCollection(2, "Ours");
  EXPECT_EQ(dbm.GetCollectionList()->GetName(2), "Ours");
  EXPECT_EQ(groups.GetGroup(2)->Name(), "Mine") << "the group keeps the name it was made with";
  EXPECT_EQ(sim::ReadHostFile(Host("MyCol.lst")), namesFile);
  EXPECT_TRUE(dbm.SaveCollectionNames());
  EXPECT_NE(sim::ReadHostFile(Host("MyCol.lst")).find("Ours"), std::string::npos);

  // Deleting a collection removes both its group and its name.
  dbm.DeleteCollection(2);
  EXPECT_EQ(groups.GetGroupCount(), 2);
  EXPECT_EQ(dbm.GetCollectionList()->GetCount(), 2);
  EXPECT_TRUE(dbm.SaveCollectionGroups());
  EXPECT_TRUE(dbm.SaveCollectionNames());
  manager_.reset();
  TZqDbM& reopened = Open();
  EXPECT_TRUE(reopened.IsReady());
  EXPECT_EQ(reopened.GetList(TListKind::kMyCol)->GetGroupCount(), 2);
  EXPECT_EQ(reopened.GetCollectionList()->GetCount(), 2);
}

TEST_F(DatabaseManager, RemoveEmptySubListsPrunesTheShownLists) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = Rebuilt();
  ASSERT_EQ(dbm.AddFile(Track("MYMUSIC\\ZQ", "a.mp3", {"A", "Band", "Disc", "Rock", "1", "2000"}), true), 1);
  ASSERT_EQ(dbm.AddFile(Track("MYMUSIC\\ZQ", "z.mp3", {"Z", "Zed", "Other", "Pop", "1", "1999"}), true), 2);
  const TZqLDB& artists = *dbm.GetList(TListKind::kArtist);
  ASSERT_EQ(artists.GetGroup(0)->GetTopLevelCount(), 2);
  // Deleting record 1 takes its id out of the lists but leaves Zed's artist node in place until
  // the prune.
  dbm.DeleteRecord(1);
  ASSERT_EQ(artists.GetGroup(0)->GetTopLevelCount(), 2) << "Zed's branch is left empty";
  dbm.RemoveEmptySubLists();
  EXPECT_EQ(artists.GetGroup(0)->GetTopLevelCount(), 1);
  // The year list loses its 1999 node the same way.
  EXPECT_EQ(dbm.GetList(TListKind::kYear)->GetGroup(0)->GetTopLevelCount(), 1);
}

TEST_F(DatabaseManager, DeleteRecordRemovesTheIdEverywhere) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = SavedWith({"t0", "t1", "t2", "t3", "t4", "t5"});
  TZqLDB* collections = dbm.GetList(TListKind::kMyCol);
  // Group 1 holds ids 0 and 5, group 2 holds 3 twice and the search result holds 3. The name list
  // gets "Mine" as its third entry to match the new group.
  collections->AddIdToGroup(1, 0);
  collections->AddIdToGroup(1, 5);
  ASSERT_EQ(dbm.GetCollectionList()->Add("Mine"), 3);
  ASSERT_EQ(collections->AddGroup("Mine"), 2);
  collections->AddIdToGroup(2, 3);
  collections->AddIdToGroup(2, 3);
  dbm.GetList(TListKind::kSearchResult)->AddIdToGroup(0, 3);

  // Record 0 goes and every higher id drops by one, so 5 becomes 4 in group 1 and both 3s become 2
  // in group 2.
  dbm.DeleteRecord(0);
  EXPECT_EQ(dbm.GetSongDb()->GetRecordCount(), 5);
  EXPECT_EQ(collections->GetGroup(1)->GetIdCount(), 1);
  EXPECT_EQ(collections->GetId(1, 0), 4);
  EXPECT_EQ(collections->GetGroup(2)->GetIdCount(), 2) << "3 became 2, twice";

  // Record 2 goes: both of group 2's copies and the search result entry are removed, group 1's 4
  // becomes 3, and each keyed list keeps 4 ids.
  dbm.DeleteRecord(2);
  EXPECT_EQ(collections->GetGroup(2)->GetIdCount(), 0) << "every occurrence goes";
  EXPECT_EQ(dbm.GetList(TListKind::kSearchResult)->GetIdCount(), 0);
  for (const TListKind kind : {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum, TListKind::kGenre,
                               TListKind::kYear}) {
    EXPECT_EQ(dbm.GetList(kind)->GetIdCount(), 4);
  }
  dbm.DeleteRecord(4);
  // Index 4 is past the four remaining records and -1 is negative, so neither call changes the
  // count.
  dbm.DeleteRecord(-1);
  EXPECT_EQ(dbm.GetSongDb()->GetRecordCount(), 4);
  // Line-in recordings are no music songs: the check of the totals would
  // refuse a song in both lists.
  EXPECT_EQ(collections->RemoveIdFromGroup(1, 3), 0);
  dbm.SaveAll();
  manager_.reset();
  TZqDbM& reopened = Open();
  EXPECT_TRUE(reopened.IsReady());
  EXPECT_EQ(reopened.GetSongDb()->GetRecordCount(), 4);
  EXPECT_EQ(reopened.GetList(TListKind::kMyCol)->GetGroupCount(), 3);
  EXPECT_EQ(reopened.GetList(TListKind::kMyCol)->GetGroup(2)->Name(), "Mine");
}

TEST_F(DatabaseManager, RefileRecordFollowsTheNewFields) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = SavedWith({"t0", "t1"});
  TZqLDB& artists = *dbm.GetList(TListKind::kArtist);
  ASSERT_EQ(artists.GetGroup(0)->GetTopLevelCount(), 1) << "both by Band";
  ASSERT_TRUE(dbm.GetSongDb()->SetField(kGdbArtist, 1, "Zed"));
  // The extra copy of id 1 makes the songs list hold it twice before the refile.
  dbm.GetList(TListKind::kSongs)->AddIdToGroup(0, 1);  // a damaged list holding it twice
  // Refiling takes every occurrence of id 1 out of the keyed lists and files it once under its new
  // fields, so the artist list gains a node for Zed.
  dbm.RefileRecord(1);
  EXPECT_EQ(artists.GetGroup(0)->GetTopLevelCount(), 2) << "Zed has a node of its own";
  EXPECT_EQ(dbm.GetList(TListKind::kSongs)->GetIdCount(), 2) << "every occurrence went, one came back";
  EXPECT_EQ(dbm.GetList(TListKind::kMyCol)->GetIdCount(), 0) << "the collections are left alone";
  dbm.RefileRecord(-1);
  // Only the song database is saved here, yet the reopen is ready, so the refile saved the lists
  // itself.
  dbm.GetSongDb()->Save();
  manager_.reset();
  TZqDbM& reopened = Open();
  ASSERT_TRUE(reopened.IsReady()) << "the refiled lists were saved";
  EXPECT_EQ(reopened.GetList(TListKind::kArtist)->GetGroup(0)->GetTopLevelCount(), 2);
}

TEST_F(DatabaseManager, SearchResultsAreReplacedInOneGroup) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = SavedWith({"t0", "t1", "t2"});
  TZqLDB& results = *dbm.GetList(TListKind::kSearchResult);
  dbm.SetSearchResults({2, 0});
  // The second call replaces the first call's ids rather than adding to them.
  dbm.SetSearchResults({1});
  ASSERT_EQ(results.GetGroupCount(), 1);
  EXPECT_EQ(results.GetGroup(0)->Name(), TZqDbM::kCategoryNames[6]);
  EXPECT_EQ(results.GetIdCount(), 1);
  EXPECT_EQ(results.GetId(0, 0), 1);
}

TEST_F(DatabaseManager, DeleteRecordByFileName) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = Rebuilt();
  EXPECT_EQ(dbm.DeleteRecordByFileName("F:\\MYMUSIC\\ZQ\\a.mp3"), -1) << "empty database";
  dbm.AddFile(Track("MYMUSIC\\ZQ", "a.mp3", sim::Titled("A")), true);
  dbm.AddFile(Track("MYMUSIC\\ZQ\\Sub", "Long Name.mp3", sim::Titled("B")), true);
  EXPECT_EQ(dbm.DeleteRecordByFileName("F:\\MYMUSIC\\ZQ\\other.mp3"), -1);
  // Matching ignores letter case and returns the index of the deleted record.
  EXPECT_EQ(dbm.DeleteRecordByFileName("f:\\mymusic\\zq\\sub\\long name.mp3"), 1);
  EXPECT_EQ(dbm.GetSongDb()->GetFieldAt(kGdbTitle, 0), "A");
  EXPECT_EQ(dbm.GetList(TListKind::kSongs)->GetIdCount(), 1);
}

// Flips one byte of a file's body on the host.
void Damage(const std::string& hostPath) {
  std::string bytes = sim::ReadHostFile(hostPath);
  ASSERT_GT(bytes.size(), 512u);
  // XOR with a nonzero value always changes the last byte, which breaks the body sum without
  // changing the size.
  bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 0x5A);
  WriteHost(hostPath, bytes);
}

TEST_F(DatabaseManager, ReadinessAndRepairTable) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // In short: undamaged files are ready, and a damaged song database is neither ready nor
  // repaired. A damaged name list with a good ".bak" is restored and ready, but without the copy
  // it stays damaged and not ready. A damaged voice, collection or year list is not ready and
  // turns repair mode on.
  const struct {
    const char* what;
    const char* damaged;   // the file damaged after two saves (so its ".bak" is good)
    bool removeBackup;
    bool ready;
    bool restored;          // the damaged file holds its ".bak" content again
    bool repairing;         // the manager went into repair mode
  } rows[] = {
      {"sound", nullptr, false, true, false, false},
      {"song database body", "ZQ.GDD", false, false, false, false},
      {"collection list with copy", "MyCol.lst", false, true, true, true},
      {"collection list without copy", "MyCol.lst", true, false, false, true},
      {"voice list", "DVR.LDD", false, false, false, true},
      {"collections", "MYCOL.LDD", false, false, false, true},
      {"year list", "YEAR.LDD", false, false, false, true},
  };
  // Each row starts from an empty host folder and saves twice so that every ".bak" is good, then
  // damages one file and reopens.
  for (const auto& row : rows) {
    std::filesystem::remove_all(machine_.hostRoot('F'));
    AddPlayer();
    TZqDbM& dbm = SavedWith({"a", "b"});
    dbm.SaveAll();  // every ".bak" now holds the same sound content
    manager_.reset();
    std::string good;
    if (row.damaged != nullptr) {
      good = sim::ReadHostFile(Host(row.damaged));
      Damage(Host(row.damaged));
      if (row.removeBackup) std::filesystem::remove(Host(std::string(row.damaged) + ".bak"));
    }
    const std::string before = row.damaged != nullptr ? sim::ReadHostFile(Host(row.damaged)) : "";
    TZqDbM& reopened = Open();
    EXPECT_EQ(reopened.IsReady(), row.ready) << row.what;
    EXPECT_EQ(reopened.IsRepairing(), row.repairing) << row.what;
    if (row.damaged == nullptr) continue;
    // A file that cannot be restored is left as it is.
    EXPECT_TRUE(std::filesystem::exists(Host(row.damaged))) << row.what << ": never deleted for a missing copy";
    EXPECT_EQ(sim::ReadHostFile(Host(row.damaged)), row.restored ? good : before) << row.what;
    // Saving leaves what did not load as it is.
    reopened.SaveAll();
    if (!row.ready) {
      // Files that failed to load are not overwritten by SaveAll.
      EXPECT_EQ(sim::ReadHostFile(Host(row.damaged)), before) << row.what;
    }
  }
}

TEST_F(DatabaseManager, MissingYearListIsNotReady) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  SavedWith({"a"});
  manager_.reset();
  // Removing a single keyed list is enough to make the player not ready.
  std::filesystem::remove(Host("YEAR.LDD"));
  EXPECT_FALSE(Open().IsReady());
}

TEST_F(DatabaseManager, LockedFileOpensNothing) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  SavedWith({"a"});
  manager_.reset();
  // Replaces the read-only and hidden attributes the save set, before a second handle opens the
  // file for writing without sharing.
  platform::setFileAttributes("F:\\MYMUSIC\\DB\\ARTIST.LDD", platform::kAttrArchive);
  platform::File holder = platform::File::open("F:\\MYMUSIC\\DB\\ARTIST.LDD", platform::kAccessReadWrite,
                                               platform::kShareNone, platform::Disposition::OpenExisting);
  ASSERT_TRUE(holder.isOpen());
  TZqDbM& dbm = Open();
  // An exclusive hold by another handle is reported as a lock, and the manager opens nothing while
  // it lasts.
  EXPECT_TRUE(dbm.IsDbFileLocked());
  EXPECT_FALSE(dbm.IsReady());
  EXPECT_FALSE(dbm.IsOpened());
  holder.close();
  EXPECT_FALSE(dbm.IsDbFileLocked());
  // Once the holder closes, IsReady is true without a new manager being made.
  EXPECT_TRUE(dbm.IsReady());
  EXPECT_FALSE(dbm.IsDbFileLocked()) << "its own open files do not count";
}

TEST_F(DatabaseManager, ResetAllOpensFirst) {
  AddPlayer();
  TZqDbM& dbm = Open();
  ASSERT_FALSE(dbm.IsOpened());
  // On an unopened manager, ResetAll opens it first, then sets up a loaded song database, the two
  // built-in collections and one group each in the songs and search lists.
  dbm.ResetAll();
  EXPECT_TRUE(dbm.IsOpened());
  ASSERT_NE(dbm.GetSongDb(), nullptr);
  EXPECT_TRUE(dbm.GetSongDb()->IsLoaded());
  EXPECT_EQ(dbm.GetCollectionList()->GetCount(), 2);
  EXPECT_EQ(dbm.GetList(TListKind::kMyCol)->GetGroupCount(), 2);
  EXPECT_EQ(dbm.GetList(TListKind::kSongs)->GetGroupCount(), 1);
  EXPECT_EQ(dbm.GetList(TListKind::kSearchResult)->GetGroupCount(), 1);
  EXPECT_TRUE(dbm.IsReady());
}

TEST_F(DatabaseManager, ResetAllDropsUserCollections) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AddPlayer();
  TZqDbM& dbm = SavedWith({"a"});
  dbm.GetCollectionList()->Add("Mine");
  dbm.GetList(TListKind::kMyCol)->AddGroup("Mine");
  // ResetAll keeps only the two built-in collections and empties the song database.
  dbm.ResetAll();
  EXPECT_EQ(dbm.GetCollectionList()->GetCount(), 2);
  EXPECT_EQ(dbm.GetList(TListKind::kMyCol)->GetGroupCount(), 2);
  EXPECT_EQ(dbm.GetSongDb()->GetRecordCount(), 0);
}

TEST_F(DatabaseManager, CategoryNames) {
  EXPECT_STREQ(TZqDbM::kCategoryNames[0], "Songs");
  EXPECT_STREQ(TZqDbM::kCategoryNames[6], "Search result");
  // The Fm collection has index 0 and the recorded one index 1.
  EXPECT_EQ(TZqDbM::GetFmCollectionIndex(), 0);
  EXPECT_EQ(TZqDbM::GetRecCollectionIndex(), 1);
}

}  // namespace
