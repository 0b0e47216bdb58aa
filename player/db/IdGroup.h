#pragma once
// One group of a list database: a named tree of song record numbers whose
// levels follow the grouping's key fields. The application browses it by
// paths of child indices from the top: element 0 chooses the top-level node,
// element d the child at level d.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "player/db/GroupTree.h"

class TZqGDb;

// What a list database gives a group it makes.
struct TGroupInfo {
  std::string name;
  std::span<const std::uint16_t> ids;  // in file order
  std::uint8_t primaryKey = 3;
  std::vector<std::uint8_t> keyFields;
};

class TIdGroup {
 public:
  // Builds the tree from the ids; ids with equal keys keep their order. The
  // name is kept to 64 bytes, cut on a character boundary.
  TIdGroup(const TZqGDb* songDb, const TGroupInfo& info);

  const std::string& Name() const { return name_; }
  int GetIdCount() const;
  int GetTopLevelCount() const;
  // The number of key levels below the top (the grouping's key field count).
  int GetSubLevelCount() const;

  // The node at the level along the path, or none when an index is out of
  // range, a leaf is met before the level, or the path is too short.
  const TGroupSubList* FindNode(int level, std::span<const std::uint16_t> path) const;
  int GetChildCount(int level, std::span<const std::uint16_t> path) const;
  int GetNodeCount(int level, std::span<const std::uint16_t> path) const;
  int GetIdCountAt(int level, std::span<const std::uint16_t> path) const;
  int GetIdAt(int level, std::span<const std::uint16_t> path, int index) const;
  std::string GetNodeName(int level, std::span<const std::uint16_t> path) const;
  // The group's index-th id in tree order, -1 when out of range.
  int GetId(int index) const;

  // Files the id; returns the index of the top-level node that received it.
  int AddId(std::uint16_t recordNumber);
  // 0 when the first occurrence was removed, -1 when absent. Emptied nodes
  // stay until RemoveEmptyNodes.
  int RemoveId(std::uint16_t recordNumber);
  void RemoveEmptyNodes();
  void RenumberAbove(std::uint16_t recordNumber);

  // Top-level nodes, for the list database's writer.
  const TGroupSubList& Top() const { return root_; }

 private:
  std::string name_;
  TGroupKeys keys_;
  TGroupSubList root_;
};
