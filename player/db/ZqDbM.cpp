/*
 * Owns a player's song database, its seven list databases, the in-memory search-result list and
 * the collection names, and keeps them in step. IsReady opens everything lazily through OpenAll:
 * the song database first, then the collection names, then the lists, which are made only when the
 * song database loaded and which keep a raw pointer to it. A step that fails is retried once in
 * repair mode, where RestoreFromBackup swaps each file for its ".bak" copy before it is read.
 * Nothing shown sets the mode back to kRepairNone, so at most one repair happens per manager.
 * Changes stay in memory until SaveAll or one of the collection saves writes them.
 */
#include "player/db/ZqDbM.h"

#include <utility>

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"
#include "player/db/SongTags.h"

// Defaults until the application sets them. EnsureFixedCollectionNames writes LddFmRecText to
// MyCol.lst slot 0 and this one to slot 1.
std::string LddMusicRecText = "Recorded Songs";
std::string LddFmRecText = "Fm Recorded";

namespace {

// Indexed through IndexOf, so the order must follow TListKind from kSongs to kDvr. kSearchResult
// has no entry; GetListPath returns an empty path for it.
constexpr std::array<const char*, 7> kListFiles = {"SONGS.LDD", "ARTIST.LDD", "ALBUM.LDD",
                                                   "MYCOL.LDD", "GENRE.LDD",  "YEAR.LDD",
                                                   "DVR.LDD"};
// The lists a file added with its lists is filed into, in this order.
constexpr std::array<TListKind, 5> kFilingLists = {TListKind::kSongs, TListKind::kArtist,
                                                   TListKind::kAlbum, TListKind::kGenre,
                                                   TListKind::kYear};
// Where a deleted record's id is removed: collections first.
constexpr std::array<TListKind, 7> kDeletionOrder = {TListKind::kMyCol, TListKind::kSongs,
                                                     TListKind::kArtist, TListKind::kAlbum,
                                                     TListKind::kGenre, TListKind::kYear,
                                                     TListKind::kDvr};
// The lists a record whose texts changed is filed into anew, in this order;
// the collections keep their own order.
constexpr std::array<TListKind, 6> kRefiledLists = {TListKind::kSongs, TListKind::kArtist,
                                                    TListKind::kAlbum, TListKind::kGenre,
                                                    TListKind::kYear,  TListKind::kDvr};
// SaveAll writes the lists in this order, after the song database and before MyCol.lst.
constexpr std::array<TListKind, 7> kSaveOrder = {TListKind::kSongs, TListKind::kArtist,
                                                 TListKind::kAlbum, TListKind::kMyCol,
                                                 TListKind::kGenre, TListKind::kYear,
                                                 TListKind::kDvr};
// Cleared from the field mask when the year field is not active, so the song records carry no
// year.
constexpr std::uint16_t kYearFieldBit = 1u << kGdbYear;

// Valid only for kSongs to kDvr, the kinds that have a slot in lists_ and kListFiles.
std::size_t IndexOf(TListKind kind) { return static_cast<std::size_t>(kind); }

// The object, or none when its constructor raised (its file could not be
// opened or created).
template <typename Make>
auto MakeOrNone(Make make) -> decltype(make()) {
  // Only platform::Exception is turned into "none"; any other exception reaches the caller.
  try {
    return make();
  } catch (const platform::Exception&) {
    // Converts to the empty unique_ptr of whatever type make() returns.
    return nullptr;
  }
}

}  // namespace

// Only paths and settings are stored here; fieldMask_ is every kind, or every kind but the year.
TZqDbM::TZqDbM(std::string dbFolder, std::uint8_t dbDirLayer, bool yearFieldActive,
               std::uint16_t songLimit, std::string musicFolder)
    : songLimit_(songLimit),
      dbFolder_(std::move(dbFolder)),
      musicFolder_(std::move(musicFolder)),
      fieldMask_(yearFieldActive ? kGdbAllKinds
                                 : static_cast<std::uint16_t>(kGdbAllKinds & ~kYearFieldBit)),
      dbDirLayer_(dbDirLayer) {
  // Checked once, for all nine files: ZQ.GDD, MyCol.lst and the seven lists. A later ResetAll or
  // SaveAll does not change it.
  allFilesExisted_ = platform::fileExists(GetSongDbPath()) &&
                     platform::fileExists(GetCollectionListPath());
  // Each list file is tested only while every earlier file was found.
  for (std::size_t i = 0; i < kFileListCount; ++i) {
    allFilesExisted_ = allFilesExisted_ && platform::fileExists(dbFolder_ + kListFiles[i]);
  }
}

// FreeAll destroys the lists before the song database they point into.
TZqDbM::~TZqDbM() { FreeAll(); }

// An empty path for the search results, which have no file; MakeList passes it on with load false.
std::string TZqDbM::GetListPath(TListKind kind) const {
  return kind == TListKind::kSearchResult ? std::string() : dbFolder_ + kListFiles[IndexOf(kind)];
}

TZqLDB* TZqDbM::GetList(TListKind kind) {
  // Null for a list that is not open, so callers check before use.
  return kind == TListKind::kSearchResult ? searchResults_.get() : lists_[IndexOf(kind)].get();
}

// Only files whose object is not open are tested; a file already held by one of this manager's
// objects is never reported as locked.
bool TZqDbM::IsDbFileLocked() const {
  const auto lockedWithoutObject = [](const auto& object, const std::string& path) {
    // A missing object combined with a file in use is what counts as locked.
    return object == nullptr && IsFileInUse(path);
  };
  if (lockedWithoutObject(songDb_, GetSongDbPath())) return true;
  if (lockedWithoutObject(collections_, GetCollectionListPath())) return true;
  for (std::size_t i = 0; i < kFileListCount; ++i) {
    if (lockedWithoutObject(lists_[i], dbFolder_ + kListFiles[i])) return true;
  }
  return false;
}

// Opening

void TZqDbM::FreeAll() {
  // The lists refer to the song database: they go first.
  searchResults_.reset();
  // The list objects are destroyed before songDb_, because each one holds a raw pointer to it.
  for (auto& list : lists_) list.reset();
  collections_.reset();
  // The song database goes last.
  songDb_.reset();
  // The next IsReady or ResetAll will run OpenAll again.
  opened_ = false;
}

// Runs the step; on failure, and only while the mode is still kRepairNone, switches to kRepairing
// and runs it once more. Example: the first failure gives a retry; after that the mode stays
// kRepairing, and any later failing step (or any failure after ResetAll set kRepairReset) returns
// false at once.
template <typename Step>
bool TZqDbM::WithOneRepair(Step step) {
  if (step()) return true;
  if (repairMode_ != kRepairNone) return false;
  repairMode_ = kRepairing;
  return step();
}

void TZqDbM::OpenAll() {
  // Set before anything can fail, so IsReady does not reopen after a failed open; only FreeAll
  // clears it.
  opened_ = true;
  // Without a song database object nothing else is opened: the lists need its pointer.
  if (!WithOneRepair([this] { return OpenSongDb(); })) return;
  WithOneRepair([this] { return OpenCollectionList(); });
  // Lists are opened only over a song database that parsed. Otherwise lists_ stays empty and
  // ListsAgree reports false.
  if (songDb_->IsLoaded()) WithOneRepair([this] { return OpenLists(); });
  // Made without MakeOrNone and with load false: it reads no file.
  searchResults_ = MakeList(TListKind::kSearchResult, false);
}

// A good file is never given up for a copy that is not there.
void TZqDbM::RestoreFromBackup(const std::string& fileName) const {
  // Acts only in repair mode, so the first attempt always reads the file as it is. ResetAll's
  // kRepairReset also keeps backups untouched.
  if (repairMode_ != kRepairing) return;
  const std::string backupName = fileName + ".bak";
  if (!platform::fileExists(backupName)) return;
  // Both files get kAttrArchive before the delete and the move.
  platform::setFileAttributes(backupName, platform::kAttrArchive);
  platform::setFileAttributes(fileName, platform::kAttrArchive);
  // The damaged file is deleted and the copy takes its name, so the ".bak" is used up by the
  // restore.
  platform::deleteFile(fileName);
  platform::moveFile(backupName, fileName);
}

bool TZqDbM::OpenSongDb() {
  // The old object is destroyed before its file is replaced from the backup and reopened.
  songDb_.reset();
  RestoreFromBackup(GetSongDbPath());
  songDb_ = MakeOrNone([this] {
    return std::make_unique<TZqGDb>(musicFolder_, GetSongDbPath(), songLimit_, fieldMask_,
                                    dbDirLayer_);
  });
  // Success means only that the object was built. A file that failed to parse still counts, since
  // TZqGDb reports that through IsLoaded and does not raise, so no repair is tried here for it.
  return songDb_ != nullptr;
}

// Unlike the song database, success here also needs the names to have loaded.
bool TZqDbM::OpenCollectionList() {
  collections_.reset();
  RestoreFromBackup(GetCollectionListPath());
  collections_ = MakeOrNone(
      [this] { return std::make_unique<TZqLst>(GetCollectionListPath(), songLimit_); });
  if (collections_ == nullptr) return false;
  // The fixed names are set even when the file did not load, before the load result is returned.
  EnsureFixedCollectionNames();
  return collections_->IsLoaded();
}

void TZqDbM::EnsureFixedCollectionNames() {
  // Pads with empty names up to two entries; the loop stops early if Add refuses.
  while (collections_->GetCount() < 2 && collections_->Add({}) >= 0) {
  }
  // Slot 0 holds the FM name and slot 1 the music name, the opposite of MYCOL.LDD's group order
  // built in MethodOf.
  collections_->SetName(0, LddFmRecText);
  collections_->SetName(1, LddMusicRecText);
}

bool TZqDbM::OpenLists() {
  for (auto& list : lists_) list.reset();
  // Of the seven list files, only SONGS.LDD is swapped for its copy here.
  RestoreFromBackup(GetListPath(TListKind::kSongs));
  bool sound = true;
  // Every list is attempted even after one fails, so each one that can be built exists afterwards;
  // the result is false if any list is missing or invalid.
  for (std::size_t i = 0; i < kFileListCount; ++i) {
    const auto kind = static_cast<TListKind>(i);
    lists_[i] = MakeOrNone([&] { return MakeList(kind, true); });
    sound = sound && lists_[i] != nullptr && lists_[i]->IsValid();
  }
  return sound;
}

TGrpMethod TZqDbM::MethodOf(TListKind kind) const {
  // Only MYCOL gets names from outside: the two fixed names, then the names in MyCol.lst from slot
  // 2 on.
  if (kind != TListKind::kMyCol) return MakeGrpMethod(kind, songLimit_);
  std::vector<std::string> names = {LddMusicRecText, LddFmRecText};
  // Without collections_ only the two fixed names are used.
  for (int i = 2; collections_ != nullptr && i < collections_->GetCount(); ++i) {
    names.push_back(collections_->GetName(i));
  }
  return MakeGrpMethod(kind, songLimit_, std::move(names));
}

// The list points at the current song database. Its group names are added only when it has no
// groups, for example when load is false or the file held none.
std::unique_ptr<TZqLDB> TZqDbM::MakeList(TListKind kind, bool load) const {
  TGrpMethod method = MethodOf(kind);
  auto list = std::make_unique<TZqLDB>(songDb_.get(), method, GetListPath(kind), load);
  if (list->GetGroupCount() == 0) {
    for (const std::string& name : method.groupNames) list->AddGroup(name);
  }
  return list;
}

// Checks

bool TZqDbM::IsOpenAndSound(TListKind kind) const {
  const TZqLDB* list = lists_[IndexOf(kind)].get();
  return list != nullptr && list->IsValid();
}

// Dereferences the list without a check; ListsAgree calls it only after IsOpenAndSound has passed
// for every kind.
int TZqDbM::IdCount(TListKind kind) const { return lists_[IndexOf(kind)]->GetIdCount(); }

int TZqDbM::CollectionIdCount(int groupIndex) const {
  const TIdGroup* group = lists_[IndexOf(TListKind::kMyCol)]->GetGroup(groupIndex);
  // A missing group counts as 0 ids.
  return group != nullptr ? group->GetIdCount() : 0;
}

// Checks the counts of all the databases against each other.
bool TZqDbM::ListsAgree() const {
  if (songDb_ == nullptr || !songDb_->IsLoaded()) return false;
  for (std::size_t i = 0; i < kFileListCount; ++i) {
    if (!IsOpenAndSound(static_cast<TListKind>(i))) return false;
  }
  const int songs = IdCount(TListKind::kSongs);
  // Every song should be filed once in each of ARTIST, ALBUM and GENRE. This compares the sum, not
  // each count: for 10 songs, 10+10+10+10 must equal 40. YEAR must equal the song count on its
  // own.
  if (songs + IdCount(TListKind::kArtist) + IdCount(TListKind::kAlbum) +
          IdCount(TListKind::kGenre) != 4 * songs ||
      IdCount(TListKind::kYear) != songs) {
    return false;
  }
  const int records = songDb_->GetRecordCount();
  const int dvr = IdCount(TListKind::kDvr);
  // The records must cover the songs, both fixed collections and DVR together. Example: 50 records
  // with 40 songs, 3 FM, 2 line-in and 5 DVR gives 50 ≥ 50, so it passes.
  return records >= CollectionIdCount(GetFmCollectionIndex()) + songs +
                        CollectionIdCount(GetRecCollectionIndex()) + dvr &&
         dvr <= records;
}

bool TZqDbM::IsReady() {
  // A locked file is reported before anything is opened.
  if (IsDbFileLocked()) return false;
  if (!opened_) OpenAll();
  // Lists that disagree fail at once; only the collection list leads to a full reopen.
  if (!ListsAgree()) return false;
  if (collections_ != nullptr && collections_->IsLoaded()) return true;
  // When OpenAll already used the one repair, no second one is tried.
  if (repairMode_ != kRepairNone) return false;
  repairMode_ = kRepairing;
  // A complete reopen in repair mode, where every file with a ".bak" is restored before it is
  // read.
  FreeAll();
  OpenAll();
  return ListsAgree() && collections_ != nullptr && collections_->IsLoaded();
}

// Changes

void TZqDbM::FileIntoFirstGroup(TListKind kind, int recordNumber) {
  // Does nothing for a list that is not open or for a negative record number.
  TZqLDB* list = GetList(kind);
  if (list == nullptr || recordNumber < 0) return;
  // An emptied list gets its first group back, named by its grouping method, before the id is
  // filed.
  if (list->GetGroupCount() == 0) list->AddGroup(MethodOf(kind).groupNames.front());
  list->AddIdToGroup(0, static_cast<std::uint16_t>(recordNumber));
}

int TZqDbM::AddFile(const std::string& fileName, bool withLists) {
  if (songDb_ == nullptr) return -1;
  TGdbRecStrings record;
  ReadSongTags(*songDb_, fileName, record);
  // ReadSongTags leaves both path fields empty when the file is missing or outside the music root.
  if (record.Field(kGdbFolder).empty() && record.Field(kGdbFileName).empty()) return -1;
  // The new song count. The new record's index is one less: with 12 records, count is 13 and
  // record 12 is filed.
  const int count = songDb_->AddRecord(record);
  if (count < 0) return -1;
  if (withLists) {
    for (const TListKind kind : kFilingLists) FileIntoFirstGroup(kind, count - 1);
  }
  return count;
}

int TZqDbM::AddCollection(const std::string& name) {
  TZqLDB* const groups = GetList(TListKind::kMyCol);
  // The name is appended to MyCol.lst first.
  if (collections_ == nullptr || groups == nullptr || collections_->Add(name) < 0) return -1;
  const int group = groups->AddGroup(name);
  if (group < 0) {
    // When MYCOL.LDD refuses the group, the name just appended is taken out again, so the two
    // files keep the same number of collections.
    collections_->Delete(collections_->GetCount() - 1);
    return -1;
  }
  // Both files are saved together, unlike every other collection edit.
  groups->Save();
  collections_->Save();
  return group;
}

int TZqDbM::AddIdToCollection(int groupIndex, int recordNumber) {
  TZqLDB* collections = GetList(TListKind::kMyCol);
  if (collections == nullptr) return -1;
  // A negative record number files nothing, but MYCOL's id count is still returned.
  if (recordNumber >= 0) {
    collections->AddIdToGroup(groupIndex, static_cast<std::uint16_t>(recordNumber));
  }
  return collections->GetIdCount();
}

bool TZqDbM::AddIdsToCollection(int groupIndex, const std::vector<int>& recordNumbers) {
  TZqLDB* const collections = GetList(TListKind::kMyCol);
  if (collections == nullptr) return false;
  for (const int record : recordNumbers) {
    // Ids filed before a refusal stay filed; nothing is undone.
    if (record >= 0 && collections->AddIdToGroup(groupIndex, static_cast<std::uint16_t>(record)) < 0) return false;
  }
  return true;
}

void TZqDbM::RemoveIdsFromCollection(int groupIndex, const std::vector<int>& recordNumbers) {
  TZqLDB* const collections = GetList(TListKind::kMyCol);
  if (collections == nullptr) return;
  // The ids are removed last first.
  for (auto record = recordNumbers.rbegin(); record != recordNumbers.rend(); ++record) {
    if (*record >= 0) collections->RemoveIdFromGroup(groupIndex, static_cast<std::uint16_t>(*record));
  }
}

void TZqDbM::RenameCollection(int groupIndex, const std::string& name) {
  // Only MyCol.lst changes; the MYCOL.LDD group keeps its name.
  if (collections_ != nullptr) collections_->SetName(groupIndex, name);
}

void TZqDbM::DeleteCollection(int groupIndex) {
  // The group and the name are removed at the same index, so both files must still be in step.
  if (TZqLDB* const groups = GetList(TListKind::kMyCol)) groups->DeleteGroup(groupIndex);
  if (collections_ != nullptr) collections_->Delete(groupIndex);
}

bool TZqDbM::SaveCollectionGroups() {
  TZqLDB* const groups = GetList(TListKind::kMyCol);
  return groups != nullptr && groups->Save();
}

bool TZqDbM::SaveCollectionNames() { return collections_ != nullptr && collections_->Save(); }

int TZqDbM::AddLastRecordToDvrList() {
  if (songDb_ == nullptr) return -1;
  // With no records, -1 is passed and FileIntoFirstGroup ignores it.
  FileIntoFirstGroup(TListKind::kDvr, songDb_->GetRecordCount() - 1);
  return songDb_->GetRecordCount();
}

void TZqDbM::DeleteRecord(int recordNumber) {
  // Out-of-range numbers and a missing song database do nothing.
  if (songDb_ == nullptr || recordNumber < 0 || recordNumber >= songDb_->GetRecordCount()) return;
  // The lists are touched only after the song database accepted the delete.
  if (songDb_->DeleteRecord(recordNumber) < 0) return;
  const auto id = static_cast<std::uint16_t>(recordNumber);
  const auto removeEverywhere = [id](TZqLDB* list) {
    if (list == nullptr) return;
    // RemoveIdFromAll is called again for as long as it returns 0. RenumberAfterDelete then shifts
    // the ids above the deleted one, matching the records' new positions.
    while (list->RemoveIdFromAll(id) == 0) {
    }
    list->RenumberAfterDelete(id);
  };
  for (const TListKind kind : kDeletionOrder) removeEverywhere(GetList(kind));
  // The search results are cleaned the same way, so they never show a deleted or shifted record.
  removeEverywhere(searchResults_.get());
}

int TZqDbM::DeleteRecordByFileName(const std::string& fileName) {
  // An empty database gives -1 without a lookup.
  if (songDb_ == nullptr || songDb_->GetRecordCount() == 0) return -1;
  // Falls back to the given name when it has no short path.
  const std::string name = platform::shortPath(fileName).value_or(fileName);
  const int record = songDb_->FindRecordByFileName(name);
  if (record < 0) return -1;
  DeleteRecord(record);
  return songDb_->GetRecordCount();
}

// MYCOL is not refiled, so collections keep their order. Each list that changes is saved here; the
// song database is not.
void TZqDbM::RefileRecord(int recordNumber) {
  if (recordNumber < 0) return;
  const auto id = static_cast<std::uint16_t>(recordNumber);
  for (const TListKind kind : kRefiledLists) {
    TZqLDB* list = GetList(kind);
    // A first RemoveIdFromAll that does not return 0 marks a list that never held the id; that
    // list is left alone.
    if (list == nullptr || list->RemoveIdFromAll(id) != 0) continue;
    // Later occurrences are removed until the call stops returning 0.
    while (list->RemoveIdFromAll(id) == 0) {
    }
    list->RemoveEmptySubLists();
    FileIntoFirstGroup(kind, recordNumber);
    list->Save();
  }
}

void TZqDbM::SetSearchResults(const std::vector<int>& recordNumbers) {
  if (searchResults_ == nullptr) return;
  // The previous results and groups are dropped before the single new group is made.
  searchResults_->Clear();
  searchResults_->AddGroup(MethodOf(TListKind::kSearchResult).groupNames.front());
  TIdGroup& results = *searchResults_->GetGroup(0);
  // Each record number is cast to a 16-bit id without a range check.
  for (const int record : recordNumbers) results.AddId(static_cast<std::uint16_t>(record));
}

void TZqDbM::RemoveEmptySubLists() {
  for (const TListKind kind : kRefiledLists) {
    // MYCOL is left out, so empty collections keep their groups.
    if (TZqLDB* const list = GetList(kind)) list->RemoveEmptySubLists();
  }
  // The search results have no file, but they are pruned too because a view shows them.
  if (searchResults_ != nullptr) searchResults_->RemoveEmptySubLists();
}

bool TZqDbM::SaveAll() {
  bool saved = true;
  // What did not load stays as it is on the player: saving it would turn
  // the good ".bak" copy into the damaged file.
  if (songDb_ != nullptr && songDb_->IsLoaded()) saved = songDb_->Save() && saved;
  for (const TListKind kind : kSaveOrder) {
    TZqLDB* list = GetList(kind);
    // Lists that are missing or invalid keep their file on the player unchanged.
    if (list == nullptr || !list->IsValid()) continue;
    // MYCOL is never pruned: its groups must stay matched by index with the names in MyCol.lst.
    if (kind != TListKind::kMyCol) list->RemoveEmptySubLists();
    // Every sound list is written, even after an earlier write failed.
    saved = list->Save() && saved;
  }
  if (collections_ != nullptr && collections_->IsLoaded()) saved = collections_->Save() && saved;
  return saved;
}

void TZqDbM::ResetAll() {
  // Opens first, so the objects exist when possible.
  if (!opened_) OpenAll();
  // From here on RestoreFromBackup never restores, and WithOneRepair never retries.
  repairMode_ = kRepairReset;
  if (songDb_ == nullptr) OpenSongDb();
  // Without a song database nothing is reset.
  if (songDb_ == nullptr) return;  // the player is gone
  // The cleared database counts as loaded, so SaveAll will write it empty.
  songDb_->Clear();
  if (collections_ == nullptr) OpenCollectionList();
  if (collections_ != nullptr) {
    collections_->Clear();
    // Only the two fixed names remain after the clear.
    EnsureFixedCollectionNames();
  }
  for (std::size_t i = 0; i < kFileListCount; ++i) {
    lists_[i].reset();
    // Made with load false, so nothing is read from the old files; each list starts with its first
    // groups, and SaveAll overwrites the files.
    lists_[i] = MakeOrNone([&] { return MakeList(static_cast<TListKind>(i), false); });
  }
  // A fresh, empty result list over the cleared song database.
  searchResults_ = MakeList(TListKind::kSearchResult, false);
}
