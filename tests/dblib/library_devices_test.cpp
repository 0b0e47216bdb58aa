// The library's devices: its policy for reading the profile, and its lookups
// of players by drive letter and of the recognised-device table by position.
#include "dblib/LibraryDevices.h"

#include <gtest/gtest.h>

#include "player/device/DeviceProfile.h"
#include "tests/support/SimPlayer.h"

namespace {

// Each row's model id must give its firmware file name under the library policy, and a failing row
// prints its model. Under this policy R4170 gives L-Firmware.bin, while the application's default
// gives WQK.bin for the same model (see the manager test below).
TEST(LibraryDevicePolicy, FirmwareFileByModelIdWithoutTheWqkModels) {
  const struct {
    const char* model;
    const char* firmware;
  } rows[] = {{"R4170", "L-Firmware.bin"}, {"r4280", "L-Firmware.bin"}, {"AB_QJ12", "KrvFW.bin"},
              {"SIMPLAYER", "L-Firmware.bin"}};
  for (const auto& row : rows) {
    EXPECT_EQ(FirmwareFileName(row.model, kLibraryDevicePolicy), row.firmware) << row.model;
  }
}

// The profile carries four flags. Read with the library policy it keeps only the no-demo-pictures
// and year-field flags. Read without a policy it also keeps the no-line-in flag. Neither read
// keeps kProfileRewrite, so the policy differs from the default only in clearing the line-in flag.
TEST(LibraryDevicePolicy, TheLineInFlagReadsAsClearAndTheDemoPictureFlagStays) {
  sim::ProfileOptions options;
  options.flags = kProfileNoLineInRec | kProfileNoDemoPics | kProfileYearField | kProfileRewrite;
  const TDeviceProfileInfo info = ParseProfile(sim::MakeProfile(options));
  EXPECT_EQ(ProfileValues(info, kLibraryDevicePolicy).flags, kProfileNoDemoPics | kProfileYearField);
  EXPECT_EQ(ProfileValues(info).flags, kProfileNoLineInRec | kProfileNoDemoPics | kProfileYearField);
}

// Both managers find the one player at E:. Only the place for a new firmware file differs: the
// application's manager targets WQK.bin in the player's DB folder, the library's targets
// L-Firmware.bin, matching the R4170 row above.
TEST(LibraryDevicePolicy, TheManagersDevicesReadTheirProfileByIt) {
  sim::Machine machine;
  sim::ProfileOptions options;
  options.modelId = "R4170";
  machine.addPlayer('E', options);
  TZqdev_manager application;
  TZqdev_manager library(kLibraryDevicePolicy);
  ASSERT_NE(application.GetDevice(0), nullptr);
  ASSERT_NE(library.GetDevice(0), nullptr);
  EXPECT_EQ(application.GetDevice(0)->GetTargetPath("C:\\new.bin"), "E:\\MYMUSIC\\DB\\WQK.bin");
  EXPECT_EQ(library.GetDevice(0)->GetTargetPath("C:\\new.bin"), "E:\\MYMUSIC\\DB\\L-Firmware.bin");
}

// Players at E: and G:, a player's folders under another label at F:.
class LibraryDevices : public ::testing::Test {
 protected:
  // F: holds a player's folders under the label OTHER. The manager is made only after all three
  // drives exist, and the tests below expect it to know E: and G: but not F:.
  void SetUp() override {
    machine_.addPlayer('E');
    machine_.addPlayer('F', {}, "OTHER");
    machine_.addPlayer('G');
    manager_ = std::make_unique<TZqdev_manager>(kLibraryDevicePolicy);
  }
  sim::Machine machine_;
  std::unique_ptr<TZqdev_manager> manager_;
};

// Drive indexes count from A as 0, so 4 is E: and 6 is G:. Index 5 (F:, the other label), 2 (C:,
// no drive), and 26 and -1 (outside A to Z) must give neither a device nor a slot.
TEST_F(LibraryDevices, PlayersByDriveIndex) {
  const struct {
    int driveIndex;
    const char* root;  // none for nullptr
  } rows[] = {{4, "E:\\"}, {5, nullptr}, {6, "G:\\"}, {2, nullptr}, {26, nullptr}, {-1, nullptr}};
  for (const auto& row : rows) {
    TZqDev* device = GetDeviceByDrive(*manager_, row.driveIndex);
    std::unique_ptr<TZqDev>* slot = DeviceSlotByDrive(*manager_, row.driveIndex);
    if (row.root == nullptr) {
      EXPECT_EQ(device, nullptr) << row.driveIndex;
      EXPECT_EQ(slot, nullptr) << row.driveIndex;
      continue;
    }
    ASSERT_NE(device, nullptr) << row.driveIndex;
    EXPECT_EQ(device->GetRoot(), row.root);
    ASSERT_NE(slot, nullptr);
    // The slot owns the very device that the plain lookup returned, not a copy.
    EXPECT_EQ(slot->get(), device);
  }
  // G: is the manager's device 1 and not 2, because F: is never counted as a player.
  EXPECT_EQ(GetDeviceByDrive(*manager_, 6), manager_->GetDevice(1)) << "the second recognised player";
}

// The table holds the recognised players in drive order with no gap for F:. Position 2 is past its
// end, and -1 is before its start.
TEST_F(LibraryDevices, TheTableByPosition) {
  ASSERT_NE(DeviceTableEntry(*manager_, 1), nullptr);
  EXPECT_EQ(DeviceTableEntry(*manager_, 0)->driveIndex, 4);
  EXPECT_EQ(DeviceTableEntry(*manager_, 1)->driveIndex, 6);
  EXPECT_EQ(DeviceTableEntry(*manager_, 2), nullptr);
  EXPECT_EQ(DeviceTableEntry(*manager_, -1), nullptr);
}

}  // namespace
