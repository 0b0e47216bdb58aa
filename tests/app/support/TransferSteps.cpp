#include "tests/app/support/TransferSteps.h"

#include <stdexcept>

#include "app/core/AnsiText.h"
#include "player/files/ZqUtil.h"
#include "tests/app/support/EventLoop.h"

namespace apptest {

std::vector<std::string> ListTexts(const QListWidget& list) {
  std::vector<std::string> texts;
  for (int row = 0; row < list.count(); ++row) texts.push_back(ToAnsi(list.item(row)->text()));
  return texts;
}

void SelectEntries(QListWidget& list, const std::vector<std::string>& texts) {
  list.clearSelection();
  bool first = true;
  for (const std::string& text : texts) {
    const QList<QListWidgetItem*> found = list.findItems(FromAnsi(text), Qt::MatchExactly);
    if (found.isEmpty()) throw std::runtime_error("no entry " + text);
    if (first) list.setCurrentItem(found[0], QItemSelectionModel::NoUpdate);
    first = false;
    found[0]->setSelected(true);
  }
}

void BrowseTo(TTransferTab& tab, const std::string& folder) {
  if (!tab.TransferDirectoryListBox->SetDirectory(folder)) throw std::runtime_error("no folder " + folder);
  tab.TransferDirectoryListBoxChange();
}

bool WaitForFileOp(TAppSession& session) {
  return ProcessEventsUntil([&session] { return !session.Workers().FileOp; });
}

ReloadedPlayer::ReloadedPlayer() {
  if (manager_.GetDbM(0) == nullptr || !manager_.GetDbM(0)->IsReady()) {
    throw std::runtime_error("the player's databases did not load");
  }
}

std::vector<std::string> ReloadedPlayer::SongPaths() {
  std::vector<std::string> paths;
  const TZqGDb& songs = *Db().GetSongDb();
  for (int record = 0; record < songs.GetRecordCount(); ++record) {
    paths.push_back(UpperCaseAnsi(songs.GetRelativePath(record)));
  }
  return paths;
}

std::vector<std::string> ReloadedPlayer::Titles() {
  std::vector<std::string> titles;
  const TZqGDb& songs = *Db().GetSongDb();
  for (int record = 0; record < songs.GetRecordCount(); ++record) {
    titles.emplace_back(songs.FieldText(kGdbTitle, record));
  }
  return titles;
}

std::vector<int> ReloadedPlayer::GroupIds(TListKind kind, int group) {
  std::vector<int> ids;
  const TZqLDB* const list = Db().GetList(kind);
  for (int position = 0; list != nullptr && list->GetId(group, position) >= 0; ++position) {
    ids.push_back(list->GetId(group, position));
  }
  return ids;
}

}  // namespace apptest
