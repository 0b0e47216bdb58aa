/*
 * Drives the Transfers tab as a user would, by entry texts and folder changes, and waits on the
 * session's file-operation worker either with the event loop running or without it.
 */
#include "tests/app/support/TransferSteps.h"

#include <stdexcept>
#include <thread>

#include "app/core/AnsiText.h"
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
    // NoUpdate makes the first entry current without changing the selection built here.
    if (first) list.setCurrentItem(found[0], QItemSelectionModel::NoUpdate);
    first = false;
    found[0]->setSelected(true);
  }
}

void BrowseTo(TTransferTab& tab, const std::string& folder) {
  if (!tab.TransferDirectoryListBox->SetDirectory(folder)) throw std::runtime_error("no folder " + folder);
  // The change handler is called directly so the tab refreshes for the new folder.
  tab.TransferDirectoryListBoxChange();
}

bool WaitForFileOp(TAppSession& session) {
  return ProcessEventsUntil([&session] { return !session.Workers().FileOp; });
}

bool WaitForFirstCopiedFile(TAppSession& session) {
  const TFileOpThread* const worker = session.Workers().FileOp.Get();
  if (worker == nullptr) return false;
  while (worker->CopiedCount.load() < 1) std::this_thread::yield();
  return true;
}

}  // namespace apptest
