#pragma once
// Finds players among the drives: one device object per drive slot, slot i
// belonging to the drive "C" + i (slots 24 and 25 name no drive and stay
// empty). It counts the player drives and the recognised players, hands out
// the n-th recognised player and its stores, and owns the kit its devices
// work with (DeviceKit.h).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/device/DeviceKit.h"
#include "player/device/ZqDev.h"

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

class TZqdev_manager {
 public:
  static constexpr int kSlotCount = 26;
  // Slots from this one on name no drive letter.
  static constexpr int kDriveSlotCount = 'Z' - 'C' + 1;

  // Makes the devices' kit (sounds, pictures, label rule, the policy they
  // read their profiles by), then scans the drives.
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
  // What every device works with: the policy, pictures, sounds, label rule.
  const TDeviceKit& Kit() const { return kit_; }

  // The root "X:\" of slot i, in lower case.
  static std::string SlotRoot(int index);

 private:
  static bool IsRecognised(const TZqDev* device);

  // Before the slots: the devices hold it until they are gone.
  TDeviceKit kit_;
  std::array<std::unique_ptr<TZqDev>, kSlotCount> slots_;
  std::uint16_t playerDrives_ = 0;
  std::uint16_t players_ = 0;
  std::vector<TDeviceInfoEntry> deviceInfo_;
};
