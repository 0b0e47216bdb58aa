#pragma once
// What every device of a manager works with, made and owned by the manager:
// the profile policy, the demo pictures and game sounds a device writes onto
// its player, and the rule that tells a player's volume label. A device gets
// it by reference and never sees the manager.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Bitmap.h"
#include "player/device/DeviceProfile.h"
#include "player/pc/RegistrySettings.h"

// Set by the application before the manager is made.
struct TZqDevSettings {
  // 1: the pictures come from files in the picture folder; else from resources.
  std::uint8_t useExternalPictures = 0;
  // With a trailing "\"; empty means the program's own folder.
  std::string pictureFolder;
  // "Device Volume Label" of the registry; empty for the built-in labels.
  std::string deviceVolumeLabel;
};
extern TZqDevSettings ZqDevSettings;
// The settings as the registry gives them: the low byte of "Use External
// Bimap", "Device Volume Label", and the program's own folder.
void LoadZqDevSettings(const TRegistrySettings& registry);

// Pictures by picture index: 1 MyPic, 2 to 8 Demo01 to Demo07.
inline constexpr int kPictureCount = 8;

// One game sound: its resource name and its file name on the player.
struct TGameSound {
  std::string resourceName;  // "OTHELLO_0" ... "TETRIS_7"
  std::string fileName;      // "Othello0.mp3" ... "Tetris7.mp3"
};
inline constexpr std::size_t kGameSoundCount = 32;
// The 32 sounds in order: Othello, Snake, Sokoban, Tetris, 0 to 7 each.
const std::array<TGameSound, kGameSoundCount>& GameSounds();

class TDeviceKit {
 public:
  // Loads the sounds and pictures and takes the label rule, all by the
  // settings as they are now.
  explicit TDeviceKit(const TDevicePolicy& policy);

  const TDevicePolicy& Policy() const { return policy_; }
  // Picture index 1 MyPic, 2 to 8 Demo01 to Demo07; none when absent.
  const platform::Bitmap* Picture(int index) const;
  // The bytes of game sound i (0 to 31); empty when absent.
  std::span<const std::uint8_t> Sound(std::size_t index) const;
  // True when the label marks a player: the setting's label exactly when it
  // is set, else "VUDI DOR" or "VUDI DOR" + " " + byte 0x7F.
  bool IsPlayerVolumeLabel(const std::string& label) const;

 private:
  TDevicePolicy policy_;
  std::string deviceVolumeLabel_;
  std::array<std::optional<platform::Bitmap>, kPictureCount> pictures_;
  std::array<std::span<const std::uint8_t>, kGameSoundCount> sounds_;
};
