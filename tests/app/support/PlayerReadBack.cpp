/*
 * Opens the player's databases through a new device manager and exposes them as plain vectors for
 * comparison. The constructor throws when there is no first device or database manager, so every
 * later method dereferences device_ without a check. Ready reports the database manager's state,
 * taken once at construction.
 */
#include "tests/app/support/PlayerReadBack.h"

#include <stdexcept>

#include "player/files/ZqUtil.h"

namespace apptest {

PlayerReadBack::PlayerReadBack() : devices_(std::make_unique<TZqdev_manager>()) {
  device_ = devices_->GetDevice(0);
  if (device_ == nullptr || device_->GetDbM() == nullptr) throw std::runtime_error("no player to read back");
  ready_ = device_->GetDbM()->IsReady();
}

std::vector<std::string> PlayerReadBack::CollectionNames() {
  std::vector<std::string> names;
  const TZqLst* const list = Songs().GetCollectionList();
  for (int i = 0; list != nullptr && i < list->GetCount(); ++i) names.push_back(list->GetName(i));
  return names;
}

std::vector<int> PlayerReadBack::Ids(TListKind kind, int group) {
  std::vector<int> ids;
  const TZqLDB* const list = Songs().GetList(kind);
  // A missing list or group yields an empty vector rather than an error, and Titles then yields
  // none.
  const TIdGroup* const found = list != nullptr ? list->GetGroup(group) : nullptr;
  for (int i = 0; found != nullptr && i < found->GetIdCount(); ++i) ids.push_back(found->GetId(i));
  return ids;
}

std::vector<std::string> PlayerReadBack::Titles(TListKind kind, int group) {
  std::vector<std::string> titles;
  // Each id is used as a record number of the song database.
  for (const int id : Ids(kind, group)) titles.push_back(std::string(Songs().GetSongDb()->FieldText(kGdbTitle, id)));
  return titles;
}

std::vector<std::string> PlayerReadBack::AllTitles() {
  std::vector<std::string> titles;
  for (int i = 0; i < Songs().GetSongDb()->GetRecordCount(); ++i) {
    titles.push_back(std::string(Songs().GetSongDb()->FieldText(kGdbTitle, i)));
  }
  return titles;
}

std::vector<std::string> PlayerReadBack::SongPaths() {
  std::vector<std::string> paths;
  for (int i = 0; i < Songs().GetSongDb()->GetRecordCount(); ++i) {
    // Upper-casing makes the comparison independent of the case the paths were stored in.
    paths.push_back(UpperCaseAnsi(Songs().GetSongDb()->GetRelativePath(i)));
  }
  return paths;
}

}  // namespace apptest
