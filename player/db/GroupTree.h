#pragma once
// The nodes of a group tree: each level groups song record numbers by one
// field of the song database (artist, then album, then track number...), and
// the leaves hold the record numbers in the order the player shows them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TZqGDb;

// The key field kinds of one group and the song database that gives their
// texts. Every node of the group reads it; the group owns it.
class TGroupKeys {
 public:
  TGroupKeys(const TZqGDb* songDb, std::uint8_t primaryKey, std::vector<std::uint8_t> keyFields);

  std::uint8_t Primary() const { return primary_; }
  // The key field kind at a level from the top (0); 0 below the last one.
  std::uint8_t At(int level) const;
  std::size_t FieldCount() const { return fields_.size(); }
  // Groups with key fields keep their leaves and siblings in key order.
  bool IsSorted() const { return !fields_.empty(); }
  // At most one key field: the top-level nodes are leaves.
  bool IsSingleKey() const { return fields_.size() <= 1; }

  // The song database's text of a record's field; empty without one. The
  // view lives until the song database changes.
  std::string_view Text(std::uint8_t kind, std::uint16_t id) const;
  bool HasSongs() const;
  // True when the id names a record of the song database.
  bool IsRecord(std::uint16_t id) const;
  // The song database's text revision (TZqGDb::TextRevision); 0 without one.
  std::uint64_t TextRevision() const;
  // Key texts compare ignoring case, by the deterministic comparison of the
  // platform in the code page in force when the group was made; < 0, 0, > 0.
  int Compare(std::string_view a, std::string_view b) const;

 private:
  const TZqGDb* songDb_;
  int codePage_;
  std::uint8_t primary_;
  std::vector<std::uint8_t> fields_;
};

// The class of a text's first byte: "0"-"9" and "A"-"Z" (letters taken in
// upper case) are their byte value; anything else, and an empty text, is 0.
int InitialClass(std::string_view text);

// One run of consecutive ids with equal keys: where it starts and how long it is.
struct TIdRun {
  std::size_t start;
  std::size_t length;
};
enum class TRunMode { kText, kInitial };
// Cuts the ids, in their order, into runs of equal key texts (ignoring case)
// or of equal initial classes; nothing is sorted. No runs without songs.
std::vector<TIdRun> PartitionRuns(const TGroupKeys& keys, std::span<const std::uint16_t> ids,
                                  std::uint8_t kind, TRunMode mode);

// A node of a group tree. A leaf holds record numbers; any other node holds
// child nodes one level down. The group itself is a node at kRootLevel whose
// children are the top-level nodes (level 0).
class TGroupSubList {
 public:
  static constexpr int kRootLevel = -1;

  // Builds the node and everything below it from ids in their order. A root
  // without ids gets one empty top-level node.
  TGroupSubList(const TGroupKeys& keys, int level, bool leaf, std::span<const std::uint16_t> ids);
  TGroupSubList(const TGroupSubList&) = delete;
  TGroupSubList& operator=(const TGroupSubList&) = delete;

  int Level() const { return level_; }
  bool IsLeaf() const { return leaf_; }
  std::size_t IdCount() const { return idCount_; }
  // Child nodes; a leaf has none.
  std::size_t ChildCount() const { return children_.size(); }
  const TGroupSubList& Child(std::size_t index) const { return *children_[index]; }
  int InitialClass() const { return initialClass_; }

  // The key text of the first id below the node, empty when it has none.
  std::string_view Name(const TGroupKeys& keys) const;
  // The index-th id below the node in tree order; -1 when index is not below the id count.
  int IdAt(std::size_t index) const;
  // Appends every id below the node in tree order.
  void AppendIds(std::vector<std::uint16_t>& out) const;

  // Files the id below this (non-leaf) node; returns the index of the child
  // that received it.
  std::size_t AddId(const TGroupKeys& keys, std::uint16_t id);
  // Removes the first occurrence below the node; False when absent.
  bool RemoveId(std::uint16_t id);
  // Frees the children without ids, and the empty nodes below the others.
  void RemoveEmptyChildren();
  // Every id above the record number decreases by 1.
  void RenumberAbove(std::uint16_t recordNumber);

 private:
  using TChildren = std::vector<std::unique_ptr<TGroupSubList>>;

  bool IsRoot() const { return level_ == kRootLevel; }
  bool ChildrenAreLeaves(const TGroupKeys& keys) const;
  std::uint8_t ChildKey(const TGroupKeys& keys) const;
  // Keeps firstId_ in step after the node's ids changed.
  void UpdateFirstId();

  void BuildChildren(const TGroupKeys& keys, std::span<const std::uint16_t> ids);
  void AddToLeaf(const TGroupKeys& keys, std::uint16_t id);
  std::optional<std::size_t> ChooseChild(const TGroupKeys& keys, int initialClass,
                                         std::string_view text) const;
  // A leaf's ids, or the names of the children of any other node, in key order.
  bool IsInKeyOrder(const TGroupKeys& keys) const;
  bool IdsAreInKeyOrder(const TGroupKeys& keys) const;
  bool ChildrenAreInKeyOrder(const TGroupKeys& keys) const;
  std::size_t InsertNewChild(const TGroupKeys& keys, int initialClass, std::string_view text);
  bool Precedes(const TGroupKeys& keys, const TGroupSubList& a, const TGroupSubList& b) const;
  void SortChildren(const TGroupKeys& keys);

  int level_;
  bool leaf_;
  int initialClass_ = 0;
  std::size_t idCount_ = 0;
  // The first id below the node, which names it; kept because filing looks
  // at every sibling's name.
  std::optional<std::uint16_t> firstId_;
  std::vector<std::uint16_t> ids_;  // a leaf's record numbers
  // Whether the node was in key order (IsInKeyOrder) as the song database
  // stood at that text revision; unknown when nothing is kept. A tree
  // another program wrote may be out of order.
  struct TKeyOrder {
    std::uint64_t revision;
    bool inOrder;
  };
  mutable std::optional<TKeyOrder> keyOrder_;
  TChildren children_;              // any other node's children
};
