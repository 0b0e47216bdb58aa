/*
 * Copies the registry's picture choice and volume label into the global ZqDevSettings. TDeviceKit
 * reads ZqDevSettings once, in its constructor, so LoadZqDevSettings must run first; later changes
 * do not reach an existing kit. The constructor gathers the game sounds from RcData resources and
 * the pictures from ".bmp" files or bitmap resources. After that the kit answers lookups by index
 * and tells whether a volume label is the player's.
 */
#include "player/device/DeviceKit.h"

#include "platform/Bmp.h"
#include "platform/Folders.h"
#include "platform/Resources.h"
#include "player/files/ZqUtil.h"

TZqDevSettings ZqDevSettings;

namespace {

// These two labels are accepted only when no device volume label is configured.
constexpr const char* kPlayerLabel = "VUDI DOR";
constexpr const char* kPlayerLabelMarked = "VUDI DOR \x7F";

// Picture names by picture index - 1: the file "<name>.bmp", or the bitmap
// resource of the name in upper case.
constexpr std::array<const char*, kPictureCount> kPictureNames = {
    "MyPic", "Demo01", "Demo02", "Demo03", "Demo04", "Demo05", "Demo06", "Demo07"};

// An empty picture folder falls back to the program folder. For "MyPic" the path is the folder, a
// backslash, then "MyPic.bmp".
std::optional<platform::Bitmap> PictureFromFile(const std::string& name) {
  std::string folder = ZqDevSettings.pictureFolder;
  if (folder.empty()) folder = platform::programFolder();
  return platform::loadBmp(WithTrailingBackslash(folder) + name + ".bmp");
}

// The resource name is upper-cased, so "Demo01" is looked up as "DEMO01". A missing resource gives
// no picture.
std::optional<platform::Bitmap> PictureFromResource(const std::string& name) {
  const auto bytes = platform::findResource(platform::ResourceType::Bitmap, UpperCaseAnsi(name));
  if (!bytes) return std::nullopt;
  return platform::decodeBmp(*bytes);
}

}  // namespace

void LoadZqDevSettings(const TRegistrySettings& registry) {
  // Only the low byte is kept. For example, 257 becomes 1 and selects picture files.
  ZqDevSettings.useExternalPictures = static_cast<std::uint8_t>(registry.useExternalBitmap & 0xFF);
  ZqDevSettings.deviceVolumeLabel = registry.deviceVolumeLabel;
  ZqDevSettings.pictureFolder = platform::programFolder();
}

// The table is built once, on the first call. Entry game × 8 + n belongs to game n of the listed
// order. For example, Snake 3 is entry 11, with resource "SNAKE_3" and file "Snake3.mp3".
const std::array<TGameSound, kGameSoundCount>& GameSounds() {
  static const std::array<TGameSound, kGameSoundCount> sounds = [] {
    constexpr std::array<const char*, 4> games = {"Othello", "Snake", "Sokoban", "Tetris"};
    std::array<TGameSound, kGameSoundCount> table;
    std::size_t i = 0;
    for (const char* game : games) {
      for (int n = 0; n < 8; ++n, ++i) {
        table[i] = {UpperCaseAnsi(game) + "_" + std::to_string(n),
                    std::string(game) + std::to_string(n) + ".mp3"};
      }
    }
    return table;
  }();
  return sounds;
}

TDeviceKit::TDeviceKit(const TDevicePolicy& policy)
    : policy_(policy), deviceVolumeLabel_(ZqDevSettings.deviceVolumeLabel) {
  for (std::size_t i = 0; i < kGameSoundCount; ++i) {
    const auto bytes =
        platform::findResource(platform::ResourceType::RcData, GameSounds()[i].resourceName);
    // A missing resource leaves an empty span.
    sounds_[i] = bytes.value_or(std::span<const std::uint8_t>());
  }
  // A picture that is missing or damaged is absent.
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    // Only a value of exactly 1 reads files; any other value uses resources.
    pictures_[i] = ZqDevSettings.useExternalPictures == 1 ? PictureFromFile(kPictureNames[i])
                                                           : PictureFromResource(kPictureNames[i]);
    if (pictures_[i] && pictures_[i]->empty()) pictures_[i].reset();
  }
}

// Picture indices start at 1, so index 1 is "MyPic".
const platform::Bitmap* TDeviceKit::Picture(int index) const {
  if (index < 1 || index > kPictureCount) return nullptr;
  const auto& picture = pictures_[static_cast<std::size_t>(index - 1)];
  return picture ? &*picture : nullptr;
}

std::span<const std::uint8_t> TDeviceKit::Sound(std::size_t index) const {
  // An out-of-range index gives the same empty span as a missing sound.
  return index < kGameSoundCount ? sounds_[index] : std::span<const std::uint8_t>();
}

bool TDeviceKit::IsPlayerVolumeLabel(const std::string& label) const {
  // A configured label must match exactly, with case counting.
  if (!deviceVolumeLabel_.empty()) return label == deviceVolumeLabel_;
  return label == kPlayerLabel || label == kPlayerLabelMarked;
}
