/*
 * Lists the current folder's path from the root down, each level indented one step deeper,
 * followed by its sub-folders. Each item stores its full path, ending in "\", under UserRole.
 * SetDirectory normalises the folder and refills the list. Activating an item passes its stored
 * path to SetDirectory and emits Changed only when the folder really changes.
 */
#include "app/forms/widgets/DirectoryListBox.h"

#include <QStyle>

#include "app/core/AnsiText.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

// Each level of the path is shown indented by this much.
const QString kIndent = QStringLiteral("   ");

// The folder's path without its trailing "\" cut into the root and the
// names below it.
std::vector<std::string> PathComponents(const std::string& folder) {
  // Example: "C:\Music\Rock\" gives "C:\" first, then "Music" (found up to the "\" at index 8),
  // then "Rock". start then equals the size, so the loop ends.
  std::vector<std::string> components{folder.substr(0, 3)};
  std::size_t start = 3;
  while (start < folder.size()) {
    const std::size_t end = folder.find('\\', start);
    components.push_back(folder.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (components.back().empty()) components.pop_back();
  return components;
}

}  // namespace

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent) {
  connect(this, &QListWidget::itemActivated, this, &TDirectoryListBox::Activate);
}

bool TDirectoryListBox::SetDirectory(const std::string& folder) {
  const std::string withBackslash = WithTrailingBackslash(folder);
  // A path shorter than 3 characters cannot contain a root such as "C:\". On failure the current
  // folder and the list stay as they were.
  if (withBackslash.size() < 3 || !platform::directoryExists(withBackslash)) return false;
  // Short names are replaced by long ones when the lookup succeeds; otherwise the spelling given
  // is kept.
  const std::string longFolder = platform::longPath(withBackslash).value_or(withBackslash);
  // The drive letter is upper-cased so that the stored paths and the comparison in Activate match,
  // whatever case the caller used.
  directory_ = WithTrailingBackslash(UpCaseAscii(longFolder[0]) + longFolder.substr(1));
  Fill();
  return true;
}

void TDirectoryListBox::Fill() {
  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  std::string path;
  QString indent;
  for (const std::string& component : PathComponents(directory_)) {
    path = WithTrailingBackslash(path + component);
    auto* const item = new QListWidgetItem(open, indent + FromAnsi(component), this);
    item->setData(Qt::UserRole, FromAnsi(path));
    indent += kIndent;
  }
  // The current folder's own row is selected before its sub-folders are added below it.
  setCurrentRow(count() - 1);
  std::vector<platform::DirEntry> entries = platform::listDirectory(directory_ + "*");
  for (const platform::DirEntry& entry : entries) {
    if ((entry.attributes & platform::kAttrDirectory) == 0) continue;
    auto* const item = new QListWidgetItem(closed, indent + FromAnsi(entry.longName), this);
    item->setData(Qt::UserRole, FromAnsi(directory_ + entry.longName + "\\"));
  }
}

void TDirectoryListBox::Activate(QListWidgetItem* item) {
  if (item == nullptr) return;
  const std::string folder = ToAnsi(item->data(Qt::UserRole).toString());
  // Activating the current folder, or a folder that is no longer there, emits nothing.
  if (folder == directory_ || !SetDirectory(folder)) return;
  emit Changed();
}
