/*
 * Maps a position in the collection tree to a MYCOL.LDD group index and counts the shown
 * collections. Both use the fixed-collection table: each fixed group whose profile flag is set is
 * skipped or subtracted.
 */
#include "app/core/Collections.h"

#include <array>

#include "player/device/ZqDev.h"

namespace {

struct TFixedCollection {
  int groupIndex;
  TProfileFlag hiddenBy;
};

// In ascending group order, as the mapping needs them.
constexpr std::array<TFixedCollection, 2> kFixedCollections = {{
    {TZqDbM::GetFmCollectionIndex(), kProfileNoFmRec},
    {TZqDbM::GetRecCollectionIndex(), kProfileNoLineInRec},
}};

}  // namespace

int CollectionGroupIndex(const TZqDev* device, int position) {
  if (device == nullptr || device->GetDbM() == nullptr || position < 0) return -1;
  int group = position;
  for (const TFixedCollection& fixed : kFixedCollections) {
    // The table's ascending order lets one skip push the position past a later fixed group. For
    // example, with groups 0 and 1 both hidden, position 0 becomes 1, then 2.
    if (device->HasFlag(fixed.hiddenBy) && group >= fixed.groupIndex) ++group;
  }
  return group;
}

int ShownCollectionCount(const TZqDev& device) {
  TZqLst* const names = device.GetDbM() != nullptr ? device.GetDbM()->GetCollectionList() : nullptr;
  if (names == nullptr) return 0;
  int count = names->GetCount();
  for (const TFixedCollection& fixed : kFixedCollections) {
    // The result is clamped at 0, so a list shorter than the hidden count never gives a negative.
    if (device.HasFlag(fixed.hiddenBy)) --count;
  }
  return count > 0 ? count : 0;
}
