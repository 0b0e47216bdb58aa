#pragma once
// The player's collections as the tabs see them. LstView shows one root node
// per collection in MyCol.lst order, leaving out the fixed recording
// collections that the player's profile hides (FM by flag bit 1, line-in by
// bit 5); a shown position maps to a MYCOL.LDD group index (which is also
// the collection's MyCol.lst entry) by skipping the hidden fixed groups.
class TZqDev;

// The group index of the collection shown at the position: the position
// plus one for each hidden fixed group at or below it, in ascending group
// order. -1 without a player, without its database manager, or for a
// negative position.
int CollectionGroupIndex(const TZqDev* device, int position);

// How many collections the tree shows: MyCol.lst's names less the hidden
// fixed ones (0 without a collection list).
int ShownCollectionCount(const TZqDev& device);

// A user collection: the group index of a collection that may be renamed,
// deleted and filled from the sorting box (the fixed ones are 0 and 1).
inline bool IsUserCollection(int groupIndex) { return groupIndex > 1; }
