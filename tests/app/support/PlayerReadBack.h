#pragma once
// A player's databases read back as the next run of Lumivox would find them:
// a fresh device manager, its first player and that player's database
// manager, made ready (the window that wrote them must be closed, since
// the files are held open while their objects live).
#include <memory>
#include <string>
#include <vector>

#include "player/device/ZqDevManager.h"

namespace apptest {

class PlayerReadBack {
 public:
  PlayerReadBack();

  TZqDev& Device() { return *device_; }
  TZqDbM& Songs() { return *device_->GetDbM(); }
  bool Ready() const { return ready_; }

  // The names in MyCol.lst, in order.
  std::vector<std::string> CollectionNames();
  // The record numbers of a MYCOL.LDD group, in order; of a list's group 0
  // for the other lists.
  std::vector<int> Ids(TListKind kind, int group = 0);
  // The titles of those records.
  std::vector<std::string> Titles(TListKind kind, int group = 0);
  // The titles of every record, in record order.
  std::vector<std::string> AllTitles();
  // Every record's path below the music root (folder + 8.3 name) in upper
  // case, in record order.
  std::vector<std::string> SongPaths();

 private:
  std::unique_ptr<TZqdev_manager> devices_;
  TZqDev* device_ = nullptr;
  bool ready_ = false;
};

}  // namespace apptest
