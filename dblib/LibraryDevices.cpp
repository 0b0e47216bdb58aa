/*
 * Finds the device manager's players by drive rather than by position. A player is on drive n when
 * its root's first character is 'A' plus n, so drive 3 matches a root starting with 'D'. The table
 * lookup and both searches give null for an index out of range or when nothing matches.
 */
#include "dblib/LibraryDevices.h"

namespace {

bool IsDriveIndex(int driveIndex) { return driveIndex >= 0 && driveIndex < TZqdev_manager::kSlotCount; }

bool IsOnDrive(const TZqDev& device, int driveIndex) {
  const std::string& root = device.GetRoot();
  return !root.empty() && root.front() == static_cast<char>('A' + driveIndex);
}

}  // namespace

const TDeviceInfoEntry* DeviceTableEntry(const TZqdev_manager& manager, int index) {
  const auto& table = manager.GetDeviceInfo();
  return index >= 0 && static_cast<std::size_t>(index) < table.size()
             ? &table[static_cast<std::size_t>(index)]
             : nullptr;
}

TZqDev* GetDeviceByDrive(TZqdev_manager& manager, int driveIndex) {
  if (!IsDriveIndex(driveIndex)) return nullptr;
  // Only the first GetPlayerCount positions are searched, and the first match wins.
  for (int i = 0; i < manager.GetPlayerCount(); ++i) {
    TZqDev* device = manager.GetDevice(i);
    if (device != nullptr && IsOnDrive(*device, driveIndex)) return device;
  }
  return nullptr;
}

std::unique_ptr<TZqDev>* DeviceSlotByDrive(TZqdev_manager& manager, int driveIndex) {
  if (!IsDriveIndex(driveIndex)) return nullptr;
  // Unlike GetDeviceByDrive, every slot is searched, and empty slots or players without a valid
  // profile are passed over.
  for (int i = 0; i < TZqdev_manager::kSlotCount; ++i) {
    std::unique_ptr<TZqDev>* slot = manager.GetSlot(i);
    if (*slot && IsOnDrive(**slot, driveIndex) && (*slot)->IsProfileValid()) return slot;
  }
  return nullptr;
}
