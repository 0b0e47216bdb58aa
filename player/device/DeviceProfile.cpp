/*
 * Checks, seals and decodes the 512-byte profile image, then turns its raw fields into the values
 * the device works with. ProfileSumsGood and SealProfile share AlternateSum, so an image sealed
 * here always passes the check. ParseProfile copies the fields as stored, and ProfileValues then
 * applies the defaults and the policy, choosing the firmware file through FirmwareFileName. None
 * of these functions keeps state.
 */
#include "player/device/DeviceProfile.h"

#include <algorithm>
#include <string_view>

#include "player/files/ZqUtil.h"

namespace {

using namespace profile_layout;

// The byte sum of every second byte after the sum byte at start, modulo 256.
std::uint8_t AlternateSum(const TProfileImage& image, std::size_t start) {
  // An unsigned int cannot overflow here: at most 255 bytes of 255 each make 65025. Start 0 sums
  // bytes 2, 4 … 510 and start 1 sums bytes 3, 5 … 511, so neither sum covers the other sum byte.
  unsigned sum = 0;
  for (std::size_t i = start + 2; i < image.size(); i += 2) sum += image[i];
  return static_cast<std::uint8_t>(sum);
}

// Without leading and trailing blanks and control characters.
std::string_view TrimBlanks(std::string_view text) {
  // The cast to unsigned keeps bytes of 0x80 and up as text instead of treating them as blanks.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

template <std::size_t N>
std::array<std::uint8_t, N> CopyBytes(const TProfileImage& image, std::size_t offset) {
  // The caller keeps offset + N within 512 bytes; both uses here fit, for example 22 + 16 = 38.
  std::array<std::uint8_t, N> bytes{};
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(offset), N, bytes.begin());
  return bytes;
}

}  // namespace

bool ProfileSumsGood(const TProfileImage& image) {
  return static_cast<std::uint8_t>(image[kEvenSum] + AlternateSum(image, kEvenSum)) == 0 &&
         static_cast<std::uint8_t>(image[kOddSum] + AlternateSum(image, kOddSum)) == 0;
}

void SealProfile(TProfileImage& image) {
  // The expression 0u - sum wraps to the negation. An even sum of 0x1234 keeps 0x34, so the sum
  // byte becomes 0xCC, and 0x34 + 0xCC = 0x100, which is 0 modulo 256.
  image[kEvenSum] = static_cast<std::uint8_t>(0u - AlternateSum(image, kEvenSum));
  image[kOddSum] = static_cast<std::uint8_t>(0u - AlternateSum(image, kOddSum));
}

TDeviceProfileInfo ParseProfile(const TProfileImage& image) {
  // Fields are copied as stored, zeros included, and unused stays all zero.
  TDeviceProfileInfo info;
  info.evenSum = image[kEvenSum];
  info.oddSum = image[kOddSum];
  info.productId = ReadU16(&image[kProductId]);
  info.vendorId = ReadU16(&image[kVendorId]);
  info.modelNumber = ReadU16(&image[kModelNumber]);
  info.firmwareVersion = ReadU16(&image[kFirmwareVersion]);
  info.deviceId = CopyBytes<kDeviceIdSize>(image, kDeviceId);
  info.modelId = CopyBytes<kModelIdSize>(image, kModelId);
  info.songLimit = ReadU16(&image[kSongLimit]);
  info.contactLimit = ReadU16(&image[kContactLimit]);
  info.eventLimit = ReadU16(&image[kEventLimit]);
  info.formatFlags = image[kFormatFlags];
  info.reserved45 = image[kReserved45];
  info.dbDirLayer = image[kDbDirLayer];
  info.pictureHeight = image[kPictureHeight];
  info.pictureWidth = image[kPictureWidth];
  info.reserved254 = image[kReserved254];
  info.flags = image[kFlags];
  return info;
}

std::string ModelIdText(const TDeviceProfileInfo& profile) {
  // When no zero byte is found, all 16 bytes form the text.
  const auto end = std::find(profile.modelId.begin(), profile.modelId.end(), 0);
  return std::string(profile.modelId.begin(), end);
}

std::string FirmwareFileName(const std::string& modelId, const TDevicePolicy& policy) {
  const std::string model = UpperCaseAnsi(TrimBlanks(modelId));
  // The literals are upper case to match the converted model. "_QJ" matches anywhere, so
  // "r4170_qj" is no exact model and gets KrvFW.bin.
  if (policy.wqkFirmwareModels && (model == "R4170" || model == "R4280")) return "WQK.bin";
  if (model.find("_QJ") != std::string::npos) return "KrvFW.bin";
  return "L-Firmware.bin";
}

TProfileValues ProfileValues(const TDeviceProfileInfo& profile, const TDevicePolicy& policy) {
  TProfileValues values;
  if (profile.songLimit != 0) values.songLimit = profile.songLimit;
  if (profile.contactLimit != 0) values.contactLimit = profile.contactLimit;
  if (profile.eventLimit != 0) values.eventLimit = profile.eventLimit;
  if (profile.formatFlags != 0) values.formatFlags = profile.formatFlags;
  if (profile.dbDirLayer != 0) values.dbDirLayer = profile.dbDirLayer;
  // Both sizes or neither: a height of 64 with a width of 0 keeps 240 by 160.
  if (profile.pictureHeight != 0 && profile.pictureWidth != 0) {
    values.pictureHeight = profile.pictureHeight;
    values.pictureWidth = profile.pictureWidth;
  }
  // Bit 0 only asks for the rewrite and never reaches the device: flags 0x49 with mask 0xFF give
  // 0x48.
  values.flags = profile.flags & policy.profileFlagMask &
                 static_cast<std::uint8_t>(~kProfileRewrite);
  values.firmwareFileName = FirmwareFileName(ModelIdText(profile), policy);
  return values;
}
