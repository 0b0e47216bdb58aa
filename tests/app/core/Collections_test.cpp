// Shown collection positions and MYCOL.LDD groups, by the fixed collections
// that the player's profile hides.
#include <gtest/gtest.h>

#include "app/core/Collections.h"
#include "player/device/ZqDevManager.h"
#include "tests/support/SimPlayer.h"

namespace {

TEST(CollectionGroupIndex, SkipsTheHiddenFixedCollections) {
  struct Row {
    std::uint8_t flags;
    std::vector<int> groups;  // of positions 0 to 3
    int shown;                // of MyCol.lst's two fixed names
  };
  const Row rows[] = {
      {0x00, {0, 1, 2, 3}, 2},
      {0x02, {1, 2, 3, 4}, 1},  // FM hidden
      {0x20, {0, 2, 3, 4}, 1},  // line-in hidden
      {0x22, {2, 3, 4, 5}, 0},  // both hidden
  };
  for (const Row& row : rows) {
    sim::Machine machine;
    sim::ProfileOptions profile;
    profile.flags = row.flags;
    machine.addPlayer('F', profile);
    TZqdev_manager devices;
    TZqDev* const device = devices.GetDevice(0);
    ASSERT_NE(device, nullptr);
    device->GetDbM()->IsReady();
    for (int position = 0; position < 4; ++position) {
      EXPECT_EQ(CollectionGroupIndex(device, position), row.groups[position]) << int(row.flags) << " " << position;
    }
    EXPECT_EQ(CollectionGroupIndex(device, -1), -1);
    EXPECT_EQ(ShownCollectionCount(*device), row.shown) << int(row.flags);
  }
}

TEST(CollectionGroupIndex, IsMinusOneWithoutAPlayer) {
  EXPECT_EQ(CollectionGroupIndex(nullptr, 0), -1);
}

}  // namespace
