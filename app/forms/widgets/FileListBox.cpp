/*
 * Lists a folder's files by long name. The folder is read once for each mask and the names are
 * merged into a set. The list is rebuilt whenever the folder or the mask changes. Each item stores
 * a number under UserRole: -1 for folder files, or the owner's table index for owner entries,
 * which EntryIndex reads back.
 */
#include "app/forms/widgets/FileListBox.h"

#include <algorithm>
#include <set>

#include "app/core/AnsiText.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

// "*.MP3;*.WMA;" gives "*.MP3" (up to the ";" at 5) and "*.WMA" (up to 11). At start 12 the end is
// the size, so the empty tail is skipped. An empty string or ";;" gives "*".
std::vector<std::string> SplitMasks(const std::string& mask) {
  std::vector<std::string> masks;
  std::size_t start = 0;
  while (start <= mask.size()) {
    const std::size_t end = std::min(mask.find(';', start), mask.size());
    if (end > start) masks.push_back(mask.substr(start, end - start));
    start = end + 1;
  }
  if (masks.empty()) masks.push_back("*");
  return masks;
}

}  // namespace

// Starting with "*" means a folder set before any mask lists every file.
TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent), masks_{"*"} {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TFileListBox::SetDirectory(const std::string& folder) {
  directory_ = WithTrailingBackslash(folder);
  Update();
}

void TFileListBox::SetMask(const std::string& mask) {
  masks_ = SplitMasks(mask);
  Update();
}

void TFileListBox::Update() {
  clear();
  // Owner entries are cleared here as well; with no folder set, the list stays empty.
  if (directory_.empty()) return;
  constexpr std::uint32_t kNotListed = platform::kAttrDirectory | platform::kAttrHidden | platform::kAttrSystem;
  // A file that matches two masks is listed once, and all in name order.
  std::set<std::string> names;
  for (const std::string& mask : masks_) {
    for (const platform::DirEntry& entry : platform::listDirectory(directory_ + mask)) {
      if ((entry.attributes & kNotListed) == 0) names.insert(entry.longName);
    }
  }
  for (const std::string& name : names) AddEntry(name, -1);
}

void TFileListBox::AddEntry(const std::string& name, int index) {
  auto* const item = new QListWidgetItem(FromAnsi(name), this);
  // Folder files get -1; owner entries get their table index.
  item->setData(Qt::UserRole, index);
}

std::string TFileListBox::EntryName(int row) const {
  const QListWidgetItem* const entry = item(row);
  // A row out of range gives empty text here and -1 from EntryIndex.
  return entry == nullptr ? std::string() : ToAnsi(entry->text());
}

int TFileListBox::EntryIndex(int row) const {
  const QListWidgetItem* const entry = item(row);
  return entry == nullptr ? -1 : entry->data(Qt::UserRole).toInt();
}

std::vector<int> TFileListBox::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < count(); ++row) {
    if (item(row)->isSelected()) rows.push_back(row);
  }
  return rows;
}
