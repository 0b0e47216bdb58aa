/*
 * Mirrors the song database's category lists into a tree view, with one root per shown category
 * filled from its list's first group down to that category's depth. roots_ is indexed by
 * TListKind, and KindOfRoot maps a root back to its kind by that index, so a selection resolves to
 * a kind plus a path of child positions. Filling creates nodes for all group children but names
 * only those that can be seen; NameChildren and RecaptionFirstLevels name the rest later. Every
 * lookup goes through the session's device and yields null, -1 or 0 when there is no device.
 */
#include "app/forms/tabs/CategoryTree.h"

#include <algorithm>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/forms/widgets/SelectedItem.h"
#include "platform/TextCompare.h"
#include "player/device/ZqDev.h"

namespace {

// kSearchResult and any other kind share the seventh name.
const char* CategoryName(TListKind kind) {
  switch (kind) {
    case TListKind::kSongs: return TZqDbM::kCategoryNames[0];
    case TListKind::kArtist: return TZqDbM::kCategoryNames[1];
    case TListKind::kAlbum: return TZqDbM::kCategoryNames[2];
    case TListKind::kGenre: return TZqDbM::kCategoryNames[3];
    case TListKind::kYear: return TZqDbM::kCategoryNames[4];
    case TListKind::kDvr: return TZqDbM::kCategoryNames[5];
    default: return TZqDbM::kCategoryNames[6];
  }
}

QTreeWidgetItem* RootOf(QTreeWidgetItem* node) {
  while (node != nullptr && node->parent() != nullptr) node = node->parent();
  return node;
}

// The child positions from the root down to the node.
std::vector<std::uint16_t> PathOf(QTreeWidgetItem* node) {
  // For example, the third child of a root's first child gives {0, 2}, and a root itself gives an
  // empty path.
  std::vector<std::uint16_t> path;
  for (; node->parent() != nullptr; node = node->parent()) {
    path.insert(path.begin(), static_cast<std::uint16_t>(node->parent()->indexOfChild(node)));
  }
  return path;
}

// A node can be seen while every node above it is expanded.
bool CanBeSeen(const QTreeWidgetItem* node) {
  for (node = node->parent(); node != nullptr; node = node->parent()) {
    if (!node->isExpanded()) return false;
  }
  return true;
}

}  // namespace

TCategoryTree::TCategoryTree(QTreeWidget& view, const TAppSession& session) : view_(view), session_(session) {}

std::vector<TCategoryTree::TCategory> TCategoryTree::ShownCategories() const {
  // Each depth counts tree levels, root included: 1 gives a bare root, and 3 gives a root with two
  // levels of nodes below it. The year row is kept only when the device has the year field.
  static const TCategory kCategories[] = {
      {TListKind::kSongs, 1}, {TListKind::kArtist, 3}, {TListKind::kAlbum, 2},        {TListKind::kGenre, 4},
      {TListKind::kYear, 3},  {TListKind::kDvr, 1},    {TListKind::kSearchResult, 1},
  };
  const TZqDev* const device = session_.Device();
  const bool year = device != nullptr && device->HasFlag(kProfileYearField);
  std::vector<TCategory> shown;
  for (const TCategory& category : kCategories) {
    if (category.kind != TListKind::kYear || year) shown.push_back(category);
  }
  return shown;
}

TZqDbM* TCategoryTree::Songs() const {
  return session_.Device() != nullptr ? session_.Device()->GetDbM() : nullptr;
}

const TZqLDB* TCategoryTree::ListOf(TListKind kind) const {
  TZqDbM* const songs = Songs();
  return songs != nullptr ? songs->GetList(kind) : nullptr;
}

const TIdGroup* TCategoryTree::FirstGroupOf(TListKind kind) const {
  const TZqLDB* const list = ListOf(kind);
  return list != nullptr ? list->GetGroup(0) : nullptr;
}

std::optional<TListKind> TCategoryTree::KindOfRoot(const QTreeWidgetItem* root) const {
  if (root == nullptr) return std::nullopt;
  // The search is by pointer, and an unmade root is a null slot, so only a real root can match.
  const auto found = std::find(roots_.begin(), roots_.end(), root);
  if (found == roots_.end()) return std::nullopt;
  return static_cast<TListKind>(found - roots_.begin());
}

void TCategoryTree::Update() {
  for (const TCategory& category : ShownCategories()) {
    const QString caption =
        FromAnsi(session_.Text("SVND_" + platform::text::upperAscii(CategoryName(category.kind))));
    // Each root is created on first use and only renamed afterwards, so its node, and everything
    // below it, survives each Update.
    QTreeWidgetItem*& root = roots_[static_cast<std::size_t>(category.kind)];
    if (root == nullptr) root = new QTreeWidgetItem(&view_, {caption});
    root->setText(0, caption);
  }
  // The blocker covers the filling below, so the many node changes send no signals from the view.
  const QSignalBlocker blocker(view_);
  // Empty sub-lists are removed before any counts are read, so no empty branch gets built.
  if (TZqDbM* const songs = Songs()) songs->RemoveEmptySubLists();
  for (const TCategory& category : ShownCategories()) {
    const TZqLDB* const list = ListOf(category.kind);
    if (list == nullptr || list->GetGroupCount() == 0) continue;
    std::vector<std::uint16_t> path;
    FillChildren(*Root(category.kind), 0, path, *list->GetGroup(0), category.depth);
  }
}

// A node at depth d (a root is at 0) gets the children its group tree node
// has, while the category's tree goes deeper and the group has key levels
// for them; the ones that can be seen are named.
void TCategoryTree::FillChildren(QTreeWidgetItem& node, int depth, std::vector<std::uint16_t>& path,
                                 const TIdGroup& group, int treeDepth) {
  // For example, with 2 sub-levels there are 3 key levels, and only depth 0 passes the test below:
  // the root gets children, and they get none.
  const int keyLevels = group.GetSubLevelCount() + 1;
  if (depth >= keyLevels - 2) return;
  // The root uses the group's top-level count; a deeper node asks for the child count under the
  // path so far.
  int wanted = depth == 0 ? group.GetTopLevelCount() : group.GetChildCount(depth - 1, path);
  // At the category's last tree level, or on a negative count, the node is emptied.
  if (depth + 1 == treeDepth || wanted < 0) wanted = 0;
  while (node.childCount() > wanted) delete node.takeChild(node.childCount() - 1);
  QList<QTreeWidgetItem*> added;
  for (int k = node.childCount(); k < wanted; ++k) added.append(new QTreeWidgetItem());
  node.addChildren(added);
  path.resize(static_cast<std::size_t>(depth) + 1);
  for (int k = 0; k < wanted; ++k) {
    path[static_cast<std::size_t>(depth)] = static_cast<std::uint16_t>(k);
    QTreeWidgetItem& child = *node.child(k);
    // Only nodes whose ancestors are all expanded get names now; the rest are left for
    // NameChildren.
    if (CanBeSeen(&child)) child.setText(0, FromAnsi(group.GetNodeName(depth, path)));
    if (depth + 1 < keyLevels) FillChildren(child, depth + 1, path, group, treeDepth);
  }
  // path is shrunk back so the caller's own entry is correct for its next sibling.
  path.resize(static_cast<std::size_t>(depth));
}

void TCategoryTree::Clear() {
  view_.clear();
  // The view deleted the roots, so their slots are nulled and Update makes new ones.
  roots_.fill(nullptr);
}

void TCategoryTree::NameChildren(QTreeWidgetItem& parent, int first, int count) {
  const std::optional<TListKind> kind = KindOfRoot(RootOf(&parent));
  const TIdGroup* const group = kind ? FirstGroupOf(*kind) : nullptr;
  if (group == nullptr) return;
  std::vector<std::uint16_t> path = PathOf(&parent);
  // The children's level is the parent's path length, so a root's children are level 0 with paths
  // {k}.
  const int level = static_cast<int>(path.size());
  path.push_back(0);
  // The range is clipped to the existing children, and a negative first starts at 0.
  const int last = std::min(parent.childCount(), first + count);
  for (int k = std::max(first, 0); k < last; ++k) {
    path.back() = static_cast<std::uint16_t>(k);
    parent.child(k)->setText(0, FromAnsi(group->GetNodeName(level, path)));
  }
}

void TCategoryTree::RecaptionFirstLevels(std::initializer_list<TListKind> kinds) {
  for (const TListKind kind : kinds) {
    QTreeWidgetItem* const root = Root(kind);
    // All first-level children share one parent, so checking child 0 tells whether any of them can
    // be seen.
    if (root != nullptr && root->childCount() > 0 && CanBeSeen(root->child(0))) {
      NameChildren(*root, 0, root->childCount());
    }
  }
}

QTreeWidgetItem* TCategoryTree::SelectedNode() const { return SelectedItem(view_); }

int TCategoryTree::SelectedCategoryNumber() const {
  const std::optional<TListKind> kind = KindOfRoot(RootOf(SelectedNode()));
  return kind ? CategoryNumber(*kind) : -1;
}

std::optional<TCategoryPosition> TCategoryTree::SelectedPosition() const {
  QTreeWidgetItem* const node = SelectedNode();
  const std::optional<TListKind> kind = KindOfRoot(RootOf(node));
  // No selection, a node outside every root, or a kind whose list is gone gives nothing.
  if (!kind || ListOf(*kind) == nullptr) return std::nullopt;
  return TCategoryPosition{*kind, PathOf(node)};
}

int TCategoryTree::IdCount(const TCategoryPosition& position) const {
  const TZqLDB* const list = ListOf(position.kind);
  const TIdGroup* const group = FirstGroupOf(position.kind);
  // An empty path is the root itself and counts all ids of the list; any other path counts at the
  // level of its last entry.
  if (position.path.empty()) return list != nullptr ? list->GetIdCount() : 0;
  return group != nullptr ? group->GetIdCountAt(static_cast<int>(position.path.size()) - 1, position.path) : 0;
}

int TCategoryTree::RecordAt(const TCategoryPosition& position, int row) const {
  const TZqLDB* const list = ListOf(position.kind);
  const TIdGroup* const group = FirstGroupOf(position.kind);
  // A root reads the row straight from the list, and a deeper node reads it from the first group
  // at the node's path; -1 means there is nothing to read.
  if (position.path.empty()) return list != nullptr ? list->GetId(0, row) : -1;
  return group != nullptr ? group->GetIdAt(static_cast<int>(position.path.size()) - 1, position.path, row) : -1;
}
