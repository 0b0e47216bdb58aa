// A build of the device code that reads the profile by its own policy, as the
// device database library does: no "WQK.bin" for models R4170 and R4280, and
// profile flags it does not honour read as clear.
#include <gtest/gtest.h>

#include "player/device/DeviceProfile.h"
#include "player/device/ZqDevManager.h"
#include "tests/support/SimPlayer.h"

namespace {

constexpr TDevicePolicy kOtherBuild{.wqkFirmwareModels = false,
                                    .profileFlagMask = static_cast<std::uint8_t>(~kProfileNoLineInRec)};

TEST(DevicePolicy, FirmwareFileByModelIdWithoutTheWqkModels) {
  const struct {
    const char* model;
    const char* firmware;
  } rows[] = {{"R4170", "L-Firmware.bin"}, {"r4280", "L-Firmware.bin"}, {"AB_QJ12", "KrvFW.bin"},
              {"SIMPLAYER", "L-Firmware.bin"}};
  for (const auto& row : rows) EXPECT_EQ(FirmwareFileName(row.model, kOtherBuild), row.firmware) << row.model;
}

TEST(DevicePolicy, FlagsOutsideTheMaskReadAsClear) {
  sim::ProfileOptions options;
  options.flags = kProfileNoLineInRec | kProfileNoDemoPics | kProfileYearField | kProfileRewrite;
  const TDeviceProfileInfo info = ParseProfile(sim::MakeProfile(options));
  EXPECT_EQ(ProfileValues(info, kOtherBuild).flags, kProfileNoDemoPics | kProfileYearField);
  EXPECT_EQ(ProfileValues(info).flags, kProfileNoLineInRec | kProfileNoDemoPics | kProfileYearField);
}

TEST(DevicePolicy, TheManagersDevicesReadTheirProfileByIt) {
  sim::Machine machine;
  sim::ProfileOptions options;
  options.modelId = "R4170";
  options.flags = kProfileNoLineInRec;
  machine.addPlayer('E', options);
  TZqdev_manager application;
  TZqdev_manager library(kOtherBuild);
  ASSERT_NE(application.GetDevice(0), nullptr);
  ASSERT_NE(library.GetDevice(0), nullptr);
  EXPECT_EQ(application.GetDevice(0)->GetTargetPath("C:\\new.bin"), "E:\\MYMUSIC\\DB\\WQK.bin");
  EXPECT_EQ(library.GetDevice(0)->GetTargetPath("C:\\new.bin"), "E:\\MYMUSIC\\DB\\L-Firmware.bin");
  EXPECT_TRUE(application.GetDevice(0)->HasFlag(kProfileNoLineInRec));
  EXPECT_FALSE(library.GetDevice(0)->HasFlag(kProfileNoLineInRec));
}

}  // namespace
