#pragma once
// One list database file (SONGS.LDD, ARTIST.LDD... MYCOL.LDD, DVR.LCD) in
// memory: named groups of song record numbers, each a tree ordered by the
// grouping's key fields, in the order the player's firmware shows them. The
// file stays open, exclusively, for the object's whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"
#include "player/db/GrpMethod.h"
#include "player/db/IdGroup.h"
#include "player/db/LDBImage.h"

class TZqGDb;

class TZqLDB {
 public:
  // With a file name the file is opened for reading and writing with no
  // sharing, created when missing (failure raises "FileCreate error:%d"), and
  // loaded when load is True; otherwise the list starts empty. Without a file
  // name (the search results) nothing is opened and nothing is ever saved.
  TZqLDB(const TZqGDb* songDb, TGrpMethod method, std::string fileName, bool load);
  TZqLDB(const TZqLDB&) = delete;
  TZqLDB& operator=(const TZqLDB&) = delete;

  // Replaces the content by a whole file image; an empty image is an empty,
  // valid list. A damaged image gives an empty list that is not valid.
  // Returns IsValid().
  bool LoadImage(std::string_view image);
  // The image Save writes.
  std::string MakeImage() const;
  // Writes the file by the player file save procedure and keeps it open.
  // False when there is no file or the player's drive is gone.
  bool Save();
  // Whether the content came from a sound file (or Clear made it empty).
  bool IsValid() const { return valid_; }

  // A new empty group at the end; its index, or -1 when every group cell
  // (as many as the id limit) is in use.
  int AddGroup(const std::string& name);
  void DeleteGroup(int index);
  // Frees every group; the list is empty and valid.
  void Clear();
  int GetGroupCount() const { return static_cast<int>(groups_.size()); }
  // The group, or none when the index is out of range.
  TIdGroup* GetGroup(int index);
  const TIdGroup* GetGroup(int index) const;

  // The group's id at a position in tree order; -1 when out of range.
  int GetId(int groupIndex, int position) const;
  // The total id count over all groups.
  int GetIdCount() const;
  // Files the id; the index of the top-level node that took it, or -1 when
  // the id limit is reached or the group does not exist.
  int AddIdToGroup(int groupIndex, std::uint16_t recordNumber);
  // 0 when removed, -1 when absent or the group does not exist.
  int RemoveIdFromGroup(int groupIndex, std::uint16_t recordNumber);
  // Removes the id once from every group; 0 when some group held it, else -1.
  int RemoveIdFromAll(std::uint16_t recordNumber);
  // Every id above the deleted record's number decreases by 1.
  void RenumberAfterDelete(std::uint16_t recordNumber);
  // Frees, in every group, the nodes that hold no ids.
  void RemoveEmptySubLists();

 private:
  void OpenFile(bool load);
  void AddLoadedGroup(const std::string& name, std::span<const std::uint16_t> ids);
  bool LoadGroups(const std::vector<std::uint16_t>& ids, const std::vector<TLDBRun>& runs);

  const TZqGDb* songDb_;
  TGrpMethod method_;
  std::string fileName_;
  platform::File file_;
  TLDBFileHeader header_;
  std::vector<std::unique_ptr<TIdGroup>> groups_;
  bool valid_ = true;
};
