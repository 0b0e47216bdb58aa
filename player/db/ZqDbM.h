#pragma once
// The one owner of a player's music databases: the song database ZQ.GDD,
// the seven list databases (SONGS, ARTIST, ALBUM, MYCOL, GENRE, YEAR, DVR
// .LDD), the search-result list kept only in memory, and the collection
// names MyCol.lst. It opens them on first use, checks that they agree,
// repairs them once from their ".bak" copies, adds a file with all its list
// entries, deletes a record everywhere, edits the collections and saves
// everything. A change stays in memory until it is saved: by SaveAll, or,
// after a change of the collections alone, by the one file it changed
// (AddCollection, which must leave both collection files in step, saves
// both itself).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/db/GrpMethod.h"
#include "player/db/ZqGDb.h"
#include "player/db/ZqLDB.h"
#include "player/db/ZqLst.h"

// Names of the two fixed collections, set by the application from its
// message table ("LDD_MUSIC_REC", "LDD_FM_REC") before any manager exists.
// MYCOL.LDD group 0 (the FM recordings) carries the first, group 1 (the
// line-in recordings) the second; MyCol.lst holds them the other way round.
extern std::string LddMusicRecText;
extern std::string LddFmRecText;

class TZqDbM {
 public:
  // The category names, by category index.
  static constexpr std::array<const char*, 7> kCategoryNames = {
      "Songs", "Artist", "Album", "Genre", "Year", "DVR", "Search result"};

  // Builds the paths; nothing is opened.
  TZqDbM(std::string dbFolder, std::uint8_t dbDirLayer, bool yearFieldActive,
         std::uint16_t songLimit, std::string musicFolder);
  ~TZqDbM();
  TZqDbM(const TZqDbM&) = delete;
  TZqDbM& operator=(const TZqDbM&) = delete;

  // True when a database file whose object does not exist is held by
  // another program.
  bool IsDbFileLocked() const;
  // Opens on first use and checks that the databases agree; when only the
  // collection list failed, repairs once from the ".bak" copies.
  bool IsReady();

  // Adds the file's record (from its tags); with lists, files it into
  // SONGS, ARTIST, ALBUM, GENRE and YEAR. The new song count, or -1 when the
  // file is missing or outside the music folder, or the limit is reached.
  int AddFile(const std::string& fileName, bool withLists);
  // The one way a collection is made: the name appended to MyCol.lst and a
  // group of that name to MYCOL.LDD, both files saved. Returns the new
  // group's index, or -1 when either is missing or refused (full); a refusal
  // leaves both as they were.
  int AddCollection(const std::string& name);
  // Files the record into the collection; MYCOL's id count (-1 without MYCOL).
  int AddIdToCollection(int groupIndex, int recordNumber);
  // Files the records (-1 skipped) into the collection in their order, up to
  // the first one it refuses (MYCOL's id limit, or no such group). False
  // when one was refused, or without MYCOL.
  bool AddIdsToCollection(int groupIndex, const std::vector<int>& recordNumbers);
  // Takes the records (-1 skipped) out of the collection, the last first.
  void RemoveIdsFromCollection(int groupIndex, const std::vector<int>& recordNumbers);
  // The collection's name in MyCol.lst; its MYCOL.LDD group keeps the name
  // it was made with.
  void RenameCollection(int groupIndex, const std::string& name);
  // A collection goes: its MYCOL.LDD group and its MyCol.lst name.
  void DeleteCollection(int groupIndex);
  // MYCOL.LDD, and MyCol.lst, saved alone. False when the file is not open
  // or was not written because its drive is gone.
  bool SaveCollectionGroups();
  bool SaveCollectionNames();
  // Files the newest record into DVR.LDD; the song count.
  int AddLastRecordToDvrList();
  // Deletes the record and every occurrence of its id from every list,
  // renumbering the ids above it.
  void DeleteRecord(int recordNumber);
  // The new song count, or -1 when no record has the file.
  int DeleteRecordByFileName(const std::string& fileName);
  // After the record's fields changed: every list of SONGS to DVR that held
  // its id drops it (with the branches left empty), takes it again into its
  // first group, by the new fields, and is saved.
  void RefileRecord(int recordNumber);
  // The search results become these records, in their order, in one group.
  void SetSearchResults(const std::vector<int>& recordNumbers);
  // Frees the branches without ids of the lists a view shows - SONGS,
  // ARTIST, ALBUM, GENRE, YEAR, DVR and the search results - before it shows
  // them (SaveAll prunes the saved ones itself).
  void RemoveEmptySubLists();
  // Saves every database that is open and sound; the search results never.
  // False when one of them was not written because its drive is gone (a
  // file that cannot be created or written there raises, as its Save does).
  bool SaveAll();
  // Empties everything for a rebuild: empty song database, fresh lists, the
  // collection list holding only its two fixed names. Opens the manager first.
  void ResetAll();

  static constexpr int GetFmCollectionIndex() { return 0; }
  static constexpr int GetRecCollectionIndex() { return 1; }

  bool IsOpened() const { return opened_; }
  bool IsRepairing() const { return repairMode_ == kRepairing; }
  // True when every database file existed when the manager was made.
  bool AllFilesExisted() const { return allFilesExisted_; }
  std::uint16_t GetSongLimit() const { return songLimit_; }
  const std::string& GetDbFolder() const { return dbFolder_; }
  const std::string& GetMusicFolder() const { return musicFolder_; }

  // The open objects, or none.
  TZqGDb* GetSongDb() { return songDb_.get(); }
  TZqLDB* GetList(TListKind kind);
  TZqLst* GetCollectionList() { return collections_.get(); }
  // The file of a list kind (none for the search results) and of the others.
  std::string GetListPath(TListKind kind) const;
  std::string GetSongDbPath() const { return dbFolder_ + "ZQ.GDD"; }
  std::string GetCollectionListPath() const { return dbFolder_ + "MyCol.lst"; }

 private:
  enum TRepairMode : std::uint8_t { kRepairNone = 0, kRepairReset = 1, kRepairing = 2 };
  static constexpr std::size_t kFileListCount = 7;  // kSongs to kDvr

  void OpenAll();
  void FreeAll();
  bool OpenSongDb();
  bool OpenCollectionList();
  bool OpenLists();
  // Runs the step, and once more in repair mode when it failed outside it.
  template <typename Step>
  bool WithOneRepair(Step step);
  void RestoreFromBackup(const std::string& fileName) const;
  TGrpMethod MethodOf(TListKind kind) const;
  // The list, with its first groups when it has none.
  std::unique_ptr<TZqLDB> MakeList(TListKind kind, bool load) const;
  void EnsureFixedCollectionNames();
  bool ListsAgree() const;
  bool IsOpenAndSound(TListKind kind) const;
  int IdCount(TListKind kind) const;
  int CollectionIdCount(int groupIndex) const;
  void FileIntoFirstGroup(TListKind kind, int recordNumber);

  std::uint16_t songLimit_;
  bool allFilesExisted_ = false;
  std::string dbFolder_;
  std::string musicFolder_;
  bool opened_ = false;
  TRepairMode repairMode_ = kRepairNone;
  std::uint16_t fieldMask_;
  std::uint8_t dbDirLayer_;

  std::unique_ptr<TZqGDb> songDb_;
  std::array<std::unique_ptr<TZqLDB>, kFileListCount> lists_;
  std::unique_ptr<TZqLDB> searchResults_;
  std::unique_ptr<TZqLst> collections_;
};
