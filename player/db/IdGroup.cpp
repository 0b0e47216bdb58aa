/*
 * Builds one group's tree and answers path queries on it. Each query first walks the path with
 * FindNode, then reads the node it reached; when the walk fails, the query gives -1 or an empty
 * name. Edits go straight to the root node, which files, removes and renumbers ids through its
 * subtree.
 */
#include "player/db/IdGroup.h"

#include "platform/CodePage.h"

namespace {
constexpr std::size_t kNameLimit = 64;
}  // namespace

// keys_ is declared before root_, so it is built first; the root's constructor reads it to file
// the ids.
TIdGroup::TIdGroup(const TZqGDb* songDb, const TGroupInfo& info)
    : name_(platform::codepage::cut(info.name, kNameLimit)),
      keys_(songDb, info.primaryKey, info.keyFields),
      root_(keys_, TGroupSubList::kRootLevel, false, info.ids) {}

int TIdGroup::GetIdCount() const { return static_cast<int>(root_.IdCount()); }

int TIdGroup::GetTopLevelCount() const { return static_cast<int>(root_.ChildCount()); }

int TIdGroup::GetSubLevelCount() const { return static_cast<int>(keys_.FieldCount()); }

const TGroupSubList* TIdGroup::FindNode(int level, std::span<const std::uint16_t> path) const {
  if (level < 0 || static_cast<std::size_t>(level) >= path.size()) return nullptr;
  const TGroupSubList* node = &root_;
  // Step d takes child path[d], so level L uses path[0..L]. For example, level 1 with path {2, 0}
  // reaches child 0 of the third top-level node.
  for (int d = 0; d <= level; ++d) {
    if (node->IsLeaf() || path[d] >= node->ChildCount()) return nullptr;
    node = &node->Child(path[d]);
  }
  return node;
}

int TIdGroup::GetChildCount(int level, std::span<const std::uint16_t> path) const {
  if (level >= GetSubLevelCount()) return -1;
  const TGroupSubList* node = FindNode(level, path);
  return node != nullptr ? static_cast<int>(node->ChildCount()) : -1;
}

int TIdGroup::GetNodeCount(int level, std::span<const std::uint16_t> path) const {
  // The nodes at a level are the children of the parent one level up. Level 0 needs no path and
  // counts the top-level nodes.
  if (level == 0) return GetTopLevelCount();
  if (level - 1 >= GetSubLevelCount()) return -1;
  const TGroupSubList* node = FindNode(level - 1, path);
  return node != nullptr ? static_cast<int>(node->ChildCount()) : -1;
}

int TIdGroup::GetIdCountAt(int level, std::span<const std::uint16_t> path) const {
  const TGroupSubList* node = FindNode(level, path);
  return node != nullptr ? static_cast<int>(node->IdCount()) : -1;
}

int TIdGroup::GetIdAt(int level, std::span<const std::uint16_t> path, int index) const {
  const TGroupSubList* node = FindNode(level, path);
  if (node == nullptr || index < 0) return -1;
  return node->IdAt(static_cast<std::size_t>(index));
}

std::string TIdGroup::GetNodeName(int level, std::span<const std::uint16_t> path) const {
  const TGroupSubList* node = FindNode(level, path);
  return node != nullptr ? std::string(node->Name(keys_)) : std::string();
}

int TIdGroup::GetId(int index) const {
  // IdAt gives -1 past the end, so only negative indices are caught here.
  return index < 0 ? -1 : root_.IdAt(static_cast<std::size_t>(index));
}

int TIdGroup::AddId(std::uint16_t recordNumber) {
  return static_cast<int>(root_.AddId(keys_, recordNumber));
}

int TIdGroup::RemoveId(std::uint16_t recordNumber) { return root_.RemoveId(recordNumber) ? 0 : -1; }

void TIdGroup::RemoveEmptyNodes() { root_.RemoveEmptyChildren(); }

void TIdGroup::RenumberAbove(std::uint16_t recordNumber) { root_.RenumberAbove(recordNumber); }
