#pragma once
// The item list of a contact or event store: each item under its list text
// (display name or summary), in the order of the texts ignoring case by the
// system's one deterministic comparison. Items with equal texts keep the
// order they came in, so a list saved and loaded again comes back the same.
// Items are addressed by position from 0; a position outside the list raises
// std::out_of_range, the string list's index error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/TextCompare.h"

// The files hold an item's position in 16 bits, so no store holds more.
inline constexpr int kMaxStoreItems = 65535;

// How many items a store whose limit is maxCount takes.
inline int StoreCapacity(std::int32_t maxCount) {
  return std::clamp<std::int32_t>(maxCount, 0, kMaxStoreItems);
}

// The index as a position in a list of count items; raises the string
// list's index error when it is outside.
inline std::size_t ListIndex(int index, std::size_t count) {
  if (index < 0 || static_cast<std::size_t>(index) >= count) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  return static_cast<std::size_t>(index);
}

template <class Item>
class TSortedItemList {
 public:
  using ItemType = Item;
  struct Entry {
    std::string text;
    Item item;
  };

  int Count() const { return static_cast<int>(entries_.size()); }

  // Puts the item after every item whose text sorts before or equal to its
  // own: the place a stable sort of the list with the item appended gives.
  void Insert(std::string text, Item item) {
    const auto place = std::upper_bound(entries_.begin(), entries_.end(), text,
                                        [](const std::string& value, const Entry& entry) {
                                          return platform::text::compareCaseFolded(value, entry.text) < 0;
                                        });
    entries_.insert(place, Entry{std::move(text), std::move(item)});
  }
  // Appends in the given order; Sort afterwards.
  void Append(std::string text, Item item) {
    entries_.push_back(Entry{std::move(text), std::move(item)});
  }
  void Sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return platform::text::compareCaseFolded(a.text, b.text) < 0;
    });
  }

  const Entry& At(int index) const { return entries_[Checked(index)]; }
  Entry& At(int index) { return entries_[Checked(index)]; }
  void Delete(int index) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(Checked(index))); }
  void Clear() { entries_.clear(); }

 private:
  std::size_t Checked(int index) const { return ListIndex(index, entries_.size()); }

  std::vector<Entry> entries_;
};
