#pragma once
// Finds players among the drives: one device object per drive slot, slot i
// belonging to the drive "C" + i (slots 24 and 25 name no drive and stay
// empty). It counts the player drives and the recognised players, hands out
// the n-th recognised player and its stores, and keeps the demo pictures and
// game sounds that a device writes onto its player.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "player/pc/RegistrySettings.h"
#include "player/device/ZqDev.h"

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

// True when the label marks a player: the setting's label exactly when it
// is set, else "VUDI DOR" or "VUDI DOR" + " " + byte 0x7F.
bool IsPlayerVolumeLabel(const std::string& label);

// One recognised player in the device information table.
struct TDeviceInfoEntry {
  std::uint8_t size = 28;
  std::array<std::uint8_t, 12> deviceId{};  // never filled by the profile reader: zeros
  std::uint16_t driveIndex = 0;             // 0 = drive A
  std::uint16_t word1 = 0;
  std::uint16_t word2 = 0;
  std::uint32_t firmwareVersion1 = 0;
  std::uint32_t firmwareVersion2 = 0;
};

// One game sound: its resource name and its file name on the player.
struct TGameSound {
  std::string resourceName;  // "OTHELLO_0" ... "TETRIS_7"
  std::string fileName;      // "Othello0.mp3" ... "Tetris7.mp3"
};
inline constexpr std::size_t kGameSoundCount = 32;
// The 32 sounds in order: Othello, Snake, Sokoban, Tetris, 0 to 7 each.
const std::array<TGameSound, kGameSoundCount>& GameSounds();

class TZqdev_manager {
 public:
  static constexpr int kSlotCount = 26;
  // Slots from this one on name no drive letter.
  static constexpr int kDriveSlotCount = 'Z' - 'C' + 1;

  // Loads the sounds and pictures, then scans the drives; the devices read
  // their profiles by the policy.
  explicit TZqdev_manager(const TDevicePolicy& policy = {});
  ~TZqdev_manager();
  TZqdev_manager(const TZqdev_manager&) = delete;
  TZqdev_manager& operator=(const TZqdev_manager&) = delete;

  // Looks at every drive again; the number of recognised players.
  std::uint16_t ScanDrives();
  // Slot Index (none above 25).
  std::unique_ptr<TZqDev>* GetSlot(int index);
  // The index-th recognised player (from 0, slots in order), or none.
  TZqDev* GetDevice(int index);
  std::unique_ptr<TZqDev>* GetDeviceSlot(int index);
  TZqDbM* GetDbM(int index);
  TvCardDBM* GetVCardDBM(int index);
  TvCalendarDBM* GetVCalendarDBM(int index);

  std::uint16_t GetPlayerDriveCount() const { return playerDrives_; }
  std::uint16_t GetPlayerCount() const { return players_; }
  const std::vector<TDeviceInfoEntry>& GetDeviceInfo() const { return deviceInfo_; }
  const TDevicePolicy& GetPolicy() const { return policy_; }

  // Picture index 1 MyPic, 2 to 8 Demo01 to Demo07; none when absent.
  const platform::Bitmap* GetPicture(int index) const;
  // The bytes of game sound i (0 to 31); empty when absent.
  std::span<const std::uint8_t> GetSound(std::size_t index) const;

  // The root "X:\" of slot i, in lower case.
  static std::string SlotRoot(int index);

 private:
  void LoadPictures();
  void LoadSounds();
  static bool IsRecognised(const TZqDev* device);

  TDevicePolicy policy_;
  std::array<std::unique_ptr<TZqDev>, kSlotCount> slots_;
  std::uint16_t playerDrives_ = 0;
  std::uint16_t players_ = 0;
  std::vector<TDeviceInfoEntry> deviceInfo_;
  std::array<std::optional<platform::Bitmap>, kPictureCount> pictures_;
  std::array<std::span<const std::uint8_t>, kGameSoundCount> sounds_;
};
