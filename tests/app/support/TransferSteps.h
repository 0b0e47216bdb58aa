#pragma once
// Steps of the Transfers tests: picking entries of the tab's lists as a
// user would, and waiting for the file-operation worker.
#include <string>
#include <vector>

#include <QListWidget>

#include "app/core/AppSession.h"
#include "app/forms/tabs/TransferTab.h"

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
// Returns once the running copy worker has copied its first file; False
// without a worker. No message is handled meanwhile: the worker then waits
// for that file's acknowledgement.
bool WaitForFirstCopiedFile(TAppSession& session);

}  // namespace apptest
