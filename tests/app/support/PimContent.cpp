/*
 * Reads back what the PIM tests check: fresh contact and event stores opened on F:'s database
 * folder, the row texts of Qt lists, and a host folder's entry names.
 */
#include "tests/app/support/PimContent.h"

#include <algorithm>
#include <filesystem>

#include "player/pim/vCalendarDBM.h"
#include "player/pim/vCardDBM.h"

namespace apptest {

namespace {

constexpr const char* kDbFolder = "F:\\MYMUSIC\\DB\\";
constexpr const char* kRoot = "F:\\";

}  // namespace

std::vector<std::string> SavedContacts() {
  TvCardDBM store(kDbFolder, kRoot);
  // A lone "(not loaded)" entry makes a failed load show up in the compared list rather than as an
  // empty one.
  if (!store.Load()) return {"(not loaded)"};
  std::vector<std::string> names;
  for (int i = 0; i < store.GetCount(); ++i) names.push_back(store.GetName(i));
  return names;
}

std::vector<std::string> SavedEvents() {
  TvCalendarDBM store(kDbFolder, kRoot);
  if (!store.Load()) return {"(not loaded)"};
  std::vector<std::string> summaries;
  for (int i = 0; i < store.GetCount(); ++i) summaries.push_back(store.GetSummary(i));
  return summaries;
}

std::vector<std::string> Rows(const QTreeWidget& list) {
  std::vector<std::string> rows;
  // Only column 0 of top-level items is read, so child rows are skipped.
  for (int i = 0; i < list.topLevelItemCount(); ++i) rows.push_back(list.topLevelItem(i)->text(0).toStdString());
  return rows;
}

std::vector<std::string> Rows(const QListWidget& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.count(); ++i) rows.push_back(list.item(i)->text().toStdString());
  return rows;
}

std::vector<std::string> FilesIn(const std::string& hostFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no set order, so the names are sorted to compare stably.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace apptest
