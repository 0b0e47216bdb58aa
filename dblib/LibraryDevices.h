#pragma once
// The library's view of the device manager: players by drive letter rather
// than by position, the recognised-device table by position, and how the
// library's devices read their profiles.
#include <cstdint>
#include <memory>

#include "player/device/ZqDevManager.h"

// The library's devices: models R4170 and R4280 follow the general firmware
// rule, and the line-in recordings flag is not read (the library keeps no
// recordings collections of its own).
inline constexpr TDevicePolicy kLibraryDevicePolicy{
    .wqkFirmwareModels = false,
    .profileFlagMask = static_cast<std::uint8_t>(~kProfileNoLineInRec)};

// The index-th entry of the recognised-device table, or none.
const TDeviceInfoEntry* DeviceTableEntry(const TZqdev_manager& manager, int index);
// The recognised player whose root is the drive (0 = A:), or none.
TZqDev* GetDeviceByDrive(TZqdev_manager& manager, int driveIndex);
// The slot holding the drive's player with a sound profile, or none.
std::unique_ptr<TZqDev>* DeviceSlotByDrive(TZqdev_manager& manager, int driveIndex);
