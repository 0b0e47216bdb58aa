#pragma once
// The sorting box's category tree (SortView of the My Collections tab): one
// root node per category - Songs, Artist, Album, Genre, Year (only for a
// player that keeps the year), DVR, Search result - made once and found
// again by its identity; below them the top levels of the list databases'
// group trees, rebuilt to the current counts after every change. A node gets
// its caption (the group tree's node name) only when it can be seen, or
// when a window of siblings around a chosen node is named.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include <QTreeWidget>

#include "player/db/GrpMethod.h"

class TAppSession;
class TIdGroup;
class TZqDbM;
class TZqLDB;

// A node of the tree: its category's list and the child positions from the
// root (empty at a root).
struct TCategoryPosition {
  TListKind kind;
  std::vector<std::uint16_t> path;
};

class TCategoryTree {
 public:

  TCategoryTree(QTreeWidget& view, const TAppSession& session);

  // The number the application gives a category's list (1 SONGS ... 8 search result).
  static int CategoryNumber(TListKind kind) { return static_cast<int>(kind) + 1; }

  // The roots captioned again from the message table ("SVND_" + the
  // category name in upper case), made when missing; the children of every
  // category whose list has a group rebuilt from its group 0, the lists'
  // empty nodes removed first (TZqDbM::RemoveEmptySubLists).
  void Update();
  // Empties the tree and forgets its roots.
  void Clear();

  QTreeWidgetItem* SelectedNode() const;
  QTreeWidgetItem* Root(TListKind kind) const { return roots_[static_cast<std::size_t>(kind)]; }
  // The selected node's category number; -1 without a selection.
  int SelectedCategoryNumber() const;
  std::optional<TCategoryPosition> SelectedPosition() const;
  // The ids below a node (all of the list's at a root), and the record of
  // its row-th id (-1 for none).
  int IdCount(const TCategoryPosition& position) const;
  int RecordAt(const TCategoryPosition& position, int row) const;

  // Names the children first to first + count - 1 of a node.
  void NameChildren(QTreeWidgetItem& parent, int first, int count);
  // Names the first-level nodes of the kinds' roots whose first child can be seen.
  void RecaptionFirstLevels(std::initializer_list<TListKind> kinds);

 private:
  // One category: its list and how deep its tree goes (levels of nodes,
  // root included).
  struct TCategory {
    TListKind kind;
    int depth;
  };
  std::vector<TCategory> ShownCategories() const;
  TZqDbM* Songs() const;
  const TZqLDB* ListOf(TListKind kind) const;
  const TIdGroup* FirstGroupOf(TListKind kind) const;
  std::optional<TListKind> KindOfRoot(const QTreeWidgetItem* root) const;
  void FillChildren(QTreeWidgetItem& node, int depth, std::vector<std::uint16_t>& path, const TIdGroup& group,
                    int treeDepth);

  QTreeWidget& view_;
  const TAppSession& session_;
  std::array<QTreeWidgetItem*, 8> roots_{};  // by list kind
};
