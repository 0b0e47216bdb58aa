#pragma once
// Steps of the Transfers tests: picking entries of the tab's lists as a
// user would, waiting for the file-operation worker, and the player's
// databases read back after the run that wrote them has ended.
#include <memory>
#include <string>
#include <vector>

#include <QListWidget>

#include "app/core/AppSession.h"
#include "app/forms/tabs/TransferTab.h"
#include "player/device/ZqDevManager.h"

namespace apptest {

// The texts of a list's entries (ANSI), in list order.
std::vector<std::string> ListTexts(const QListWidget& list);
// Selects exactly the entries of these texts; the first becomes current.
void SelectEntries(QListWidget& list, const std::vector<std::string>& texts);
// Makes the PC folder the tab's current one, as a double click in the
// folder list does.
void BrowseTo(TTransferTab& tab, const std::string& folder);
// Handles the window's messages until the file-operation worker is gone.
bool WaitForFileOp(TAppSession& session);

// The databases of the player on F:, loaded by a device manager of their
// own (the run that wrote them must have ended).
class ReloadedPlayer {
 public:
  ReloadedPlayer();

  TZqDbM& Db() { return *manager_.GetDbM(0); }
  // Each record's path below the music root (folder + 8.3 name), in upper case.
  std::vector<std::string> SongPaths();
  // Each record's title.
  std::vector<std::string> Titles();
  // The records of a list's group.
  std::vector<int> GroupIds(TListKind kind, int group);

 private:
  TZqdev_manager manager_;
};

}  // namespace apptest
