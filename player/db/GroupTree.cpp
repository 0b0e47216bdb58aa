#include "player/db/GroupTree.h"

#include <algorithm>
#include <utility>

#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "player/db/ZqGDb.h"

TGroupKeys::TGroupKeys(const TZqGDb* songDb, std::uint8_t primaryKey,
                       std::vector<std::uint8_t> keyFields)
    : songDb_(songDb),
      codePage_(platform::codepage::active()),
      primary_(primaryKey),
      fields_(std::move(keyFields)) {}

std::uint8_t TGroupKeys::At(int level) const {
  return level >= 0 && static_cast<std::size_t>(level) < fields_.size() ? fields_[level] : 0;
}

std::string_view TGroupKeys::Text(std::uint8_t kind, std::uint16_t id) const {
  return songDb_ != nullptr && kind != 0 ? songDb_->FieldText(kind, id) : std::string_view();
}

bool TGroupKeys::HasSongs() const { return songDb_ != nullptr && songDb_->GetRecordCount() > 0; }

bool TGroupKeys::IsRecord(std::uint16_t id) const {
  return songDb_ != nullptr && id < songDb_->GetRecordCount();
}

std::uint64_t TGroupKeys::TextRevision() const { return songDb_ != nullptr ? songDb_->TextRevision() : 0; }

int InitialClass(std::string_view text) {
  if (text.empty()) return 0;
  const unsigned char first = static_cast<unsigned char>(text.front());
  if (first >= '0' && first <= '9') return first;
  if (first >= 'A' && first <= 'Z') return first;
  if (first >= 'a' && first <= 'z') return first - 'a' + 'A';
  return 0;
}

int TGroupKeys::Compare(std::string_view a, std::string_view b) const {
  return platform::text::compareCaseFolded(a, b, codePage_);
}

std::vector<TIdRun> PartitionRuns(const TGroupKeys& keys, std::span<const std::uint16_t> ids,
                                  std::uint8_t kind, TRunMode mode) {
  std::vector<TIdRun> runs;
  if (!keys.HasSongs()) return runs;
  std::string_view previous;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string_view text = keys.Text(kind, ids[i]);
    const bool same = i > 0 && (mode == TRunMode::kText
                                    ? keys.Compare(text, previous) == 0
                                    : InitialClass(text) == InitialClass(previous));
    if (same) {
      ++runs.back().length;
    } else {
      runs.push_back({i, 1});
    }
    previous = text;
  }
  return runs;
}

TGroupSubList::TGroupSubList(const TGroupKeys& keys, int level, bool leaf,
                             std::span<const std::uint16_t> ids)
    : level_(level), leaf_(leaf) {
  if (!ids.empty()) initialClass_ = ::InitialClass(keys.Text(keys.At(level), ids.front()));
  if (leaf_) {
    ids_.assign(ids.begin(), ids.end());
    idCount_ = ids_.size();
  } else {
    // Without songs to group by, keyed levels take no ids at all.
    BuildChildren(keys, ids);
    for (const auto& child : children_) idCount_ += child->IdCount();
  }
  UpdateFirstId();
}

// The top-level nodes are leaves when the group has at most one key field;
// below them a level's nodes are leaves when no key field follows theirs.
bool TGroupSubList::ChildrenAreLeaves(const TGroupKeys& keys) const {
  return IsRoot() ? keys.IsSingleKey() : keys.At(level_ + 2) == 0;
}

std::uint8_t TGroupSubList::ChildKey(const TGroupKeys& keys) const {
  return IsRoot() ? keys.Primary() : keys.At(level_ + 1);
}

void TGroupSubList::BuildChildren(const TGroupKeys& keys, std::span<const std::uint16_t> ids) {
  const bool leaves = ChildrenAreLeaves(keys);
  if (ids.empty()) {
    if (IsRoot()) children_.push_back(std::make_unique<TGroupSubList>(keys, 0, leaves, ids));
    return;
  }
  // A single-key group cuts its top level by initial class; every other
  // level whose children are leaves keeps all its ids in one leaf.
  const bool byInitial = IsRoot() && keys.IsSorted() && keys.IsSingleKey();
  if (leaves && !byInitial) {
    children_.push_back(std::make_unique<TGroupSubList>(keys, level_ + 1, true, ids));
    return;
  }
  const TRunMode mode = byInitial ? TRunMode::kInitial : TRunMode::kText;
  for (const TIdRun& run : PartitionRuns(keys, ids, ChildKey(keys), mode)) {
    children_.push_back(std::make_unique<TGroupSubList>(keys, level_ + 1, leaves,
                                                        ids.subspan(run.start, run.length)));
  }
}

void TGroupSubList::UpdateFirstId() {
  firstId_.reset();
  if (leaf_) {
    if (!ids_.empty()) firstId_ = ids_.front();
    return;
  }
  const auto first = std::find_if(children_.begin(), children_.end(),
                                  [](const auto& child) { return child->IdCount() > 0; });
  if (first != children_.end()) firstId_ = (*first)->firstId_;
}

std::string_view TGroupSubList::Name(const TGroupKeys& keys) const {
  return firstId_ ? keys.Text(keys.At(level_), *firstId_) : std::string_view();
}

int TGroupSubList::IdAt(std::size_t index) const {
  if (index >= idCount_) return -1;
  if (leaf_) return ids_[index];
  for (const auto& child : children_) {
    if (index < child->IdCount()) return child->IdAt(index);
    index -= child->IdCount();
  }
  return -1;
}

void TGroupSubList::AppendIds(std::vector<std::uint16_t>& out) const {
  out.insert(out.end(), ids_.begin(), ids_.end());
  for (const auto& child : children_) child->AppendIds(out);
}

// A sorted leaf takes the id before the first one whose key is not less, so
// a new id precedes equal ones; an unsorted leaf appends. A leaf in key
// order finds that place by halving, which finds the same place as looking
// at each id in turn; a leaf out of order is looked through.
void TGroupSubList::AddToLeaf(const TGroupKeys& keys, std::uint16_t id) {
  auto place = ids_.end();
  bool inOrder = false;
  if (keys.IsSorted()) {
    const std::uint8_t kind = keys.At(level_);
    const std::string_view text = keys.Text(kind, id);
    const auto before = [&](std::uint16_t other) { return keys.Compare(keys.Text(kind, other), text) < 0; };
    inOrder = IsInKeyOrder(keys);
    place = inOrder ? std::partition_point(ids_.begin(), ids_.end(), before)
                    : std::find_if_not(ids_.begin(), ids_.end(), before);
  }
  ids_.insert(place, id);
  // A record taken at its place keeps the order.
  if (inOrder && !keys.IsRecord(id)) keyOrder_->inOrder = false;
  ++idCount_;
  UpdateFirstId();
}

// Leaves are told apart by initial class (only those holding ids count),
// other nodes by name: the first child of the text's name, found by halving
// when the names are in key order, which finds the same child as looking at
// each in turn. A group without key fields files everything into its first
// top-level leaf.
std::optional<std::size_t> TGroupSubList::ChooseChild(const TGroupKeys& keys, int initialClass,
                                                      std::string_view text) const {
  if (IsRoot() && !keys.IsSorted()) {
    if (!children_.empty() && children_.front()->IsLeaf()) return 0;
    return std::nullopt;
  }
  if (IsInKeyOrder(keys)) {
    const auto first = std::partition_point(children_.begin(), children_.end(), [&](const auto& child) {
      return keys.Compare(child->Name(keys), text) < 0;
    });
    if (first == children_.end() || keys.Compare((*first)->Name(keys), text) != 0) return std::nullopt;
    return static_cast<std::size_t>(first - children_.begin());
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const TGroupSubList& child = *children_[i];
    const bool match = child.IsLeaf()
                           ? child.IdCount() > 0 && child.InitialClass() == initialClass
                           : keys.Compare(child.Name(keys), text) == 0;
    if (match) return i;
  }
  return std::nullopt;
}

// Learnt by one look when the song database's texts changed since it was
// last learnt.
bool TGroupSubList::IsInKeyOrder(const TGroupKeys& keys) const {
  const std::uint64_t revision = keys.TextRevision();
  if (!keyOrder_ || keyOrder_->revision != revision) {
    keyOrder_ = TKeyOrder{revision, leaf_ ? IdsAreInKeyOrder(keys) : ChildrenAreInKeyOrder(keys)};
  }
  return keyOrder_->inOrder;
}

// Every id a record, their texts in order.
bool TGroupSubList::IdsAreInKeyOrder(const TGroupKeys& keys) const {
  const std::uint8_t kind = keys.At(level_);
  return std::all_of(ids_.begin(), ids_.end(), [&](std::uint16_t id) { return keys.IsRecord(id); }) &&
         std::is_sorted(ids_.begin(), ids_.end(), [&](std::uint16_t a, std::uint16_t b) {
           return keys.Compare(keys.Text(kind, a), keys.Text(kind, b)) < 0;
         });
}

// Children told apart by name (no leaves), each named by a record or by
// nothing, their names in order.
bool TGroupSubList::ChildrenAreInKeyOrder(const TGroupKeys& keys) const {
  const bool byName = std::all_of(children_.begin(), children_.end(), [&](const auto& child) {
    return !child->IsLeaf() && (!child->firstId_ || keys.IsRecord(*child->firstId_));
  });
  return byName && std::is_sorted(children_.begin(), children_.end(), [&](const auto& a, const auto& b) {
           return keys.Compare(a->Name(keys), b->Name(keys)) < 0;
         });
}

// A new child goes before the first sibling that is not less than it.
std::size_t TGroupSubList::InsertNewChild(const TGroupKeys& keys, int initialClass,
                                          std::string_view text) {
  const bool leaf = ChildrenAreLeaves(keys);
  auto child = std::make_unique<TGroupSubList>(keys, level_ + 1, leaf,
                                               std::span<const std::uint16_t>());
  child->initialClass_ = initialClass;
  const auto place = std::find_if(children_.begin(), children_.end(), [&](const auto& other) {
    return leaf ? other->InitialClass() >= initialClass
                : keys.Compare(other->Name(keys), text) >= 0;
  });
  const auto inserted = children_.insert(place, std::move(child));
  return static_cast<std::size_t>(inserted - children_.begin());
}

std::size_t TGroupSubList::AddId(const TGroupKeys& keys, std::uint16_t id) {
  if (leaf_) {
    AddToLeaf(keys, id);
    return 0;
  }
  const std::string_view text = keys.Text(ChildKey(keys), id);
  const int initialClass = ::InitialClass(text);
  std::size_t index = 0;
  if (const auto chosen = ChooseChild(keys, initialClass, text)) {
    index = *chosen;
    TGroupSubList& child = *children_[index];
    const auto firstBefore = child.firstId_;
    child.AddId(keys, id);
    // Its name keeps its place unless another id named it by another field
    // (a group whose file gives a primary key other than its first key field).
    if (child.firstId_ != firstBefore) keyOrder_.reset();
  } else {
    keyOrder_.reset();
    const auto empty = std::find_if(children_.begin(), children_.end(),
                                    [](const auto& child) { return child->IdCount() == 0; });
    if (empty != children_.end()) {
      // A reused empty node takes the new class; the siblings are put in
      // order again around it.
      TGroupSubList* reused = empty->get();
      reused->initialClass_ = initialClass;
      reused->AddId(keys, id);
      SortChildren(keys);
      index = static_cast<std::size_t>(
          std::find_if(children_.begin(), children_.end(),
                       [&](const auto& child) { return child.get() == reused; }) -
          children_.begin());
    } else {
      index = InsertNewChild(keys, initialClass, text);
      children_[index]->AddId(keys, id);
    }
  }
  ++idCount_;
  UpdateFirstId();
  return index;
}

bool TGroupSubList::Precedes(const TGroupKeys& keys, const TGroupSubList& a,
                             const TGroupSubList& b) const {
  return a.IsLeaf() ? a.InitialClass() < b.InitialClass()
                    : keys.Compare(a.Name(keys), b.Name(keys)) < 0;
}

// An exchange sort, as the player's lists have always been ordered: siblings
// with equal keys may change places.
void TGroupSubList::SortChildren(const TGroupKeys& keys) {
  keyOrder_.reset();
  if (children_.size() < 2 || !keys.IsSorted()) return;
  for (std::size_t i = 0; i + 1 < children_.size(); ++i) {
    for (std::size_t j = i + 1; j < children_.size(); ++j) {
      if (Precedes(keys, *children_[j], *children_[i])) std::swap(children_[i], children_[j]);
    }
  }
}

bool TGroupSubList::RemoveId(std::uint16_t id) {
  if (leaf_) {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    if (found == ids_.end()) return false;
    ids_.erase(found);
  } else {
    const bool removed = std::any_of(children_.begin(), children_.end(),
                                     [id](const auto& child) { return child->RemoveId(id); });
    if (!removed) return false;
    keyOrder_.reset();
  }
  --idCount_;
  UpdateFirstId();
  return true;
}

void TGroupSubList::RemoveEmptyChildren() {
  keyOrder_.reset();
  for (std::size_t i = children_.size(); i-- > 0;) {
    if (children_[i]->IdCount() == 0) {
      children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (!children_[i]->IsLeaf()) {
      children_[i]->RemoveEmptyChildren();
    }
  }
}

void TGroupSubList::RenumberAbove(std::uint16_t recordNumber) {
  keyOrder_.reset();
  for (std::uint16_t& id : ids_) {
    if (id > recordNumber) --id;
  }
  for (const auto& child : children_) child->RenumberAbove(recordNumber);
  UpdateFirstId();
}
