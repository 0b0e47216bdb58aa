#pragma once
// The player's profile IDENTI~1.PRF: 512 bytes that the player writes into
// its DB folder, telling its limits, picture size, music formats, folder
// depth and model. The sums make the byte sum of the even offsets, and that
// of the odd offsets, 0 modulo 256.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Byte layout of the profile.
namespace profile_layout {
inline constexpr std::size_t kSize = 512;
inline constexpr std::size_t kEvenSum = 0;          // u8
inline constexpr std::size_t kOddSum = 1;           // u8
inline constexpr std::size_t kProductId = 2;        // u16
inline constexpr std::size_t kVendorId = 4;         // u16
inline constexpr std::size_t kModelNumber = 6;      // u16
inline constexpr std::size_t kFirmwareVersion = 8;  // u16
inline constexpr std::size_t kDeviceId = 10;        // 12 bytes
inline constexpr std::size_t kDeviceIdSize = 12;
inline constexpr std::size_t kModelId = 22;         // 16 bytes, ANSI, zero-padded
inline constexpr std::size_t kModelIdSize = 16;
inline constexpr std::size_t kSongLimit = 38;       // u16, 0 means 5000
inline constexpr std::size_t kContactLimit = 40;    // u16, 0 means 1000
inline constexpr std::size_t kEventLimit = 42;      // u16, 0 means 1000
inline constexpr std::size_t kFormatFlags = 44;     // u8, 0 means 6 (MP3 and WMA)
inline constexpr std::size_t kReserved45 = 45;      // u8
inline constexpr std::size_t kDbDirLayer = 46;      // u8, 0 means 2
inline constexpr std::size_t kPictureHeight = 128;  // u8
inline constexpr std::size_t kPictureWidth = 129;   // u8; either 0 means 160 by 240
inline constexpr std::size_t kReserved254 = 254;    // u8
inline constexpr std::size_t kFlags = 255;          // u8, profile flags below
}  // namespace profile_layout

// Bits of the profile flags (byte 255).
enum TProfileFlag : std::uint8_t {
  kProfileRewrite = 0x01,      // write the profile back with this bit cleared
  kProfileNoFmRec = 0x02,      // no FM recordings collection
  kProfilePim = 0x04,          // contacts, events and text notes
  kProfileGameSounds = 0x08,   // write the game sounds
  kProfileYearField = 0x10,    // the song record's year field is active
  kProfileNoLineInRec = 0x20,  // no line-in recordings collection
  kProfileNoDemoPics = 0x40,   // do not write the demo pictures
};

// Bits of the format flags (byte 44).
enum TFormatFlag : std::uint8_t {
  kFormatMp2 = 0x01,
  kFormatMp3 = 0x02,
  kFormatWma = 0x04,
  kFormatOgg = 0x08,
  kFormatWav = 0x10,
};

// What the profile reader tells about the file.
enum TProfileStatus : std::uint8_t {
  kProfileGood = 0,       // read, sums correct
  kProfileBadSums = 1,
  kProfileMissing = 2,    // no file, or shorter than 512 bytes
};

// The profile's fields as the file holds them (no defaults applied).
struct TDeviceProfileInfo {
  std::uint8_t evenSum = 0;
  std::uint8_t oddSum = 0;
  std::uint16_t productId = 0;
  std::uint16_t vendorId = 0;
  std::uint16_t modelNumber = 0;
  std::uint16_t firmwareVersion = 0;
  std::array<std::uint8_t, profile_layout::kDeviceIdSize> deviceId{};
  std::array<std::uint8_t, profile_layout::kModelIdSize> modelId{};
  std::uint16_t songLimit = 0;
  std::uint16_t contactLimit = 0;
  std::uint16_t eventLimit = 0;
  std::uint8_t formatFlags = 0;
  std::uint8_t reserved45 = 0;
  std::uint8_t dbDirLayer = 0;
  std::uint8_t pictureHeight = 0;
  std::uint8_t pictureWidth = 0;
  std::uint8_t reserved254 = 0;
  std::uint8_t flags = 0;
  std::array<std::uint8_t, 25> unused{};  // nothing fills it
};

using TProfileImage = std::array<std::uint8_t, profile_layout::kSize>;

// True when both sums of the image are right.
bool ProfileSumsGood(const TProfileImage& image);
// Sets both sum bytes so that the image's sums are right.
void SealProfile(TProfileImage& image);
TDeviceProfileInfo ParseProfile(const TProfileImage& image);

// How a build of the device code reads the profile. The application takes
// the defaults; the device database library, which serves another host, gives
// its own.
struct TDevicePolicy {
  // Models R4170 and R4280 take "WQK.bin"; without this they follow the
  // general rule.
  bool wqkFirmwareModels = true;
  // The profile flag bits this build honours; the others read as clear.
  std::uint8_t profileFlagMask = 0xFF;
};

// The model id up to its first zero byte, within its 16 bytes.
std::string ModelIdText(const TDeviceProfileInfo& profile);
// The firmware file the player takes, by its model id (trimmed, upper case):
// "WQK.bin" for R4170 and R4280 (when the policy says so), "KrvFW.bin" when
// it holds "_QJ", else "L-Firmware.bin".
std::string FirmwareFileName(const std::string& modelId, const TDevicePolicy& policy = {});

// The values the device works with: the profile's, or the defaults where it holds 0.
struct TProfileValues {
  std::uint16_t songLimit = 5000;
  std::uint16_t contactLimit = 1000;
  std::uint16_t eventLimit = 1000;
  std::uint8_t formatFlags = kFormatMp3 | kFormatWma;
  std::uint8_t dbDirLayer = 2;
  int pictureHeight = 240;
  int pictureWidth = 160;
  std::uint8_t flags = 0;  // profile flags, bit 0 excepted
  std::string firmwareFileName;
};
TProfileValues ProfileValues(const TDeviceProfileInfo& profile, const TDevicePolicy& policy = {});
