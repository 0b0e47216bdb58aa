/*
 * Tests how a 512-byte device profile image is read. ParseProfile splits the raw bytes into
 * fields, and ProfileValues turns them into limits, flags and a firmware file name, with defaults
 * for zero fields. ProfileSumsGood checks the two checksums and SealProfile makes them right
 * again. The fixture tests put the profile file on a simulated player on drive F: and check what
 * TZqdev_manager and its TZqDev slots report. They also check that the manager counts a player
 * only when its profile is good, and that it rewrites a profile whose bit 0 is set.
 */
#include "player/device/DeviceProfile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "player/device/ZqDevManager.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

// Every image comes from sim::MakeProfile, so its sums are already right and each expected value
// follows from the options passed.
TProfileImage ImageOf(const sim::ProfileOptions& options) { return sim::MakeProfile(options); }

TEST(DeviceProfile, AllZeroProfileIsValidAndGivesTheDefaults) {
  // Zeros sum to zero at both even and odd offsets, so the image passes the sum check, and each
  // zero field then falls back to its default.
  const TProfileImage zeros{};
  ASSERT_TRUE(ProfileSumsGood(zeros));
  const TProfileValues values = ProfileValues(ParseProfile(zeros));
  EXPECT_EQ(values.songLimit, 5000);
  EXPECT_EQ(values.contactLimit, 1000);
  EXPECT_EQ(values.eventLimit, 1000);
  EXPECT_EQ(values.formatFlags, 6);
  EXPECT_EQ(values.dbDirLayer, 2);
  EXPECT_EQ(values.pictureWidth, 160);
  EXPECT_EQ(values.pictureHeight, 240);
  EXPECT_EQ(values.firmwareFileName, "L-Firmware.bin");
}

TEST(DeviceProfile, FieldsAndValuesAsTheFileHoldsThem) {
  sim::ProfileOptions options;
  options.songLimit = 300;
  options.contactLimit = 20;
  options.eventLimit = 30;
  options.formatFlags = 0x1F;
  options.dbDirLayer = 3;
  options.pictureHeight = 64;
  options.pictureWidth = 128;
  // Bit 0 is set here, so ProfileValues must drop it: 0x55 with bit 0 cleared is 0x54.
  options.flags = 0x55;
  const TDeviceProfileInfo info = ParseProfile(ImageOf(options));
  EXPECT_EQ(info.productId, options.productId);
  EXPECT_EQ(info.vendorId, options.vendorId);
  EXPECT_EQ(info.firmwareVersion, options.firmwareVersion);
  EXPECT_EQ(std::string(info.deviceId.begin(), info.deviceId.end()), options.deviceId);
  const TProfileValues values = ProfileValues(info);
  EXPECT_EQ(values.songLimit, 300);
  EXPECT_EQ(values.contactLimit, 20);
  EXPECT_EQ(values.eventLimit, 30);
  EXPECT_EQ(values.formatFlags, 0x1F);
  EXPECT_EQ(values.dbDirLayer, 3);
  EXPECT_EQ(values.pictureWidth, 128);
  EXPECT_EQ(values.pictureHeight, 64);
  EXPECT_EQ(values.flags, 0x54) << "bit 0 asks for a rewrite and is no device flag";
}

// With only the width set, the values read back as the default 160 by 240. One zero side replaces
// both sides, not just the zero one.
TEST(DeviceProfile, EitherPictureSizeZeroGivesTheDefaultSize) {
  sim::ProfileOptions options;
  options.pictureWidth = 128;
  const TProfileValues values = ProfileValues(ParseProfile(ImageOf(options)));
  EXPECT_EQ(values.pictureWidth, 160);
  EXPECT_EQ(values.pictureHeight, 240);
}

// The rows show matching that ignores case and spaces at either end. R4170 and R4280 match only
// exactly, since "R4170X" falls through. "AB_QJ" matches with or without more characters. Anything
// else, empty included, gets the default file.
TEST(DeviceProfile, FirmwareFileByModelId) {
  const struct {
    std::string model;
    std::string firmware;
  } rows[] = {
      {"R4170", "WQK.bin"},         {"  r4170", "WQK.bin"},     {"r4280  ", "WQK.bin"},
      {"R4170X", "L-Firmware.bin"}, {"AB_QJ12", "KrvFW.bin"},   {"ab_qj", "KrvFW.bin"},
      {"SIMPLAYER", "L-Firmware.bin"}, {"", "L-Firmware.bin"},
  };
  for (const auto& row : rows) EXPECT_EQ(FirmwareFileName(row.model), row.firmware) << row.model;
}

// The model field runs from offset 22 through 37, and the song limit sits at 38. A parser that
// read past 16 bytes would add the song limit's bytes to the text.
TEST(DeviceProfile, ModelIdStopsAtItsSixteenBytes) {
  sim::ProfileOptions options;
  options.modelId = "0123456789ABCDEF";  // fills the field: no terminator
  options.songLimit = 0x4141;            // the bytes after it
  const TDeviceProfileInfo info = ParseProfile(ImageOf(options));
  EXPECT_EQ(ModelIdText(info), "0123456789ABCDEF");
  // The same trimming and case rule applies to a model read out of a profile, not only to a string
  // passed directly.
  options.modelId = "  r4170";
  EXPECT_EQ(ProfileValues(ParseProfile(ImageOf(options))).firmwareFileName, "WQK.bin");
}

TEST(DeviceProfile, SumsCatchAnyChangedByte) {
  TProfileImage image = ImageOf({});
  ASSERT_TRUE(ProfileSumsGood(image));
  // Offset 0 is an even byte, offset 1 an odd byte, 38 lies inside a field and 511 is the last
  // byte. Each change breaks one of the two sums. SealProfile then recomputes the sums and keeps
  // the changed byte.
  for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{38}, std::size_t{511}}) {
    TProfileImage changed = image;
    ++changed[offset];
    EXPECT_FALSE(ProfileSumsGood(changed)) << offset;
    SealProfile(changed);
    EXPECT_TRUE(ProfileSumsGood(changed)) << offset;
  }
}

// The profile of a player on drive F:, read by its device.
class ProfileOnPlayer : public ::testing::Test {
 protected:
  // The global ZqDevSettings is cleared first so that nothing set in an earlier test carries over.
  // addPlayer gives F: a good profile, which is why tests that never call WriteProfile still find
  // a device.
  void SetUp() override {
    ZqDevSettings = {};
    machine_.addPlayer('F');
  }
  // The host side of the player's short-named profile file.
  std::string ProfilePath() const { return machine_.hostPath('F', "MYMUSIC\\DB\\IDENTI~1.PRF"); }
  // Writes the bytes on the host side, without the platform layer, so the next manager or
  // ReadProfile call reads exactly these bytes.
  void WriteProfile(const std::string& bytes) const {
    std::filesystem::remove(ProfilePath());
    sim::WriteHostFile(ProfilePath(), bytes);
  }
  static std::string Bytes(const TProfileImage& image) {
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
  }
  std::string ReadProfileFile() const {
    return sim::ReadHostFile(ProfilePath());
  }

  sim::Machine machine_;
};

TEST_F(ProfileOnPlayer, StatusByFile) {
  TProfileImage badSums = ImageOf({});
  badSums[100] ^= 0x10;
  const struct {
    const char* what;
    std::string bytes;
    std::uint8_t status;
  } rows[] = {
      {"good", Bytes(ImageOf({})), kProfileGood},
      {"longer than 512 bytes", Bytes(ImageOf({})) + "tail", kProfileGood},
      {"511 bytes", Bytes(ImageOf({})).substr(0, 511), kProfileMissing},
      {"empty", "", kProfileMissing},
      {"bad sums", Bytes(badSums), kProfileBadSums},
  };
  // Each row builds a fresh manager, which scans the drives when it is constructed. Slot indexes
  // start at drive C, so F: is slot 3.
  for (const auto& row : rows) {
    WriteProfile(row.bytes);
    TZqdev_manager manager;
    const std::unique_ptr<TZqDev>* slot = manager.GetSlot('F' - 'C');
    ASSERT_NE(slot, nullptr);
    ASSERT_TRUE(*slot);
    EXPECT_EQ((*slot)->GetProfileStatus(), row.status) << row.what;
    EXPECT_EQ((*slot)->IsProfileValid(), row.status == kProfileGood) << row.what;
    // A slot exists whatever the file holds. The player count includes only a good profile, while
    // the drive count includes the drive in every row, even a 511-byte or empty file that reads as
    // missing.
    EXPECT_EQ(manager.GetPlayerCount(), row.status == kProfileGood ? 1 : 0) << row.what;
    EXPECT_EQ(manager.GetPlayerDriveCount(), 1) << row.what;
  }
}

TEST_F(ProfileOnPlayer, MissingProfileGivesStatusTwo) {
  // With no file the slot reports missing. GetDevice(0) is null because device indexes cover only
  // players whose profile is good.
  std::filesystem::remove(ProfilePath());
  TZqdev_manager manager;
  EXPECT_EQ((*manager.GetSlot('F' - 'C'))->GetProfileStatus(), kProfileMissing);
  EXPECT_EQ(manager.GetDevice(0), nullptr);
}

TEST_F(ProfileOnPlayer, BitZeroRewritesTheProfileOnce) {
  sim::ProfileOptions options;
  // The test sets bit 0 together with the year-field flag and an unusual song limit. This shows
  // that the rewrite keeps every other byte.
  options.flags = kProfileRewrite | kProfileYearField;
  options.songLimit = 777;
  WriteProfile(Bytes(ImageOf(options)));
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);

  // The expected image is built from the same options with bit 0 left out. Matching it proves that
  // only that bit and the sums changed, and the rewritten file is then made read-only and hidden.
  options.flags = kProfileYearField;
  EXPECT_EQ(ReadProfileFile(), Bytes(ImageOf(options))) << "bit cleared, sums made right";
  EXPECT_EQ(platform::fileAttributes("F:\\MYMUSIC\\DB\\IDENTI~1.PRF"),
            platform::kAttrReadOnly | platform::kAttrHidden);
  EXPECT_EQ(device->GetValues().songLimit, 777);

  // A profile without the bit is left alone: its attributes stay as they are.
  ASSERT_TRUE(platform::setFileAttributes("F:\\MYMUSIC\\DB\\IDENTI~1.PRF", platform::kAttrArchive));
  device->ReadProfile();
  manager.ScanDrives();
  EXPECT_EQ(platform::fileAttributes("F:\\MYMUSIC\\DB\\IDENTI~1.PRF"), platform::kAttrArchive);
  EXPECT_EQ(ReadProfileFile(), Bytes(ImageOf(options)));
}

TEST_F(ProfileOnPlayer, ProfileTurningBadMarksTheDeviceChangedAndUnrecognised) {
  TZqdev_manager manager;
  TZqDev* device = manager.GetDevice(0);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->IsChanged());
  TProfileImage bad = ImageOf({});
  // Setting byte 300 to 1 moves the even-offset sum by one, so the sums fail.
  bad[300] = 1;
  WriteProfile(Bytes(bad));
  // A reread of the live device alone marks it changed. It also drops the device from GetDevice,
  // with no rescan in between.
  device->ReadProfile();
  EXPECT_EQ(device->GetProfileStatus(), kProfileBadSums);
  EXPECT_TRUE(device->IsChanged());
  EXPECT_EQ(manager.GetDevice(0), nullptr);
}

}  // namespace
