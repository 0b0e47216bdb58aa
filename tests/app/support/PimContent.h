#pragma once
// What the tests of the PIM tab and its dialogs read back: the contact and
// event stores as the player on F: keeps them, the rows of the tab's lists,
// and the files of a host folder.
#include <string>
#include <vector>

#include <QListWidget>
#include <QTreeWidget>

namespace apptest {

// The names of F:'s contact store as saved, in store order; "(not loaded)"
// when its files do not load.
std::vector<std::string> SavedContacts();
// The summaries of F:'s event store as saved, in store order.
std::vector<std::string> SavedEvents();
// The texts of a list's rows (the first column of a tree's top-level items).
std::vector<std::string> Rows(const QTreeWidget& list);
std::vector<std::string> Rows(const QListWidget& list);
// The names of the entries of a host folder, sorted.
std::vector<std::string> FilesIn(const std::string& hostFolder);

}  // namespace apptest
