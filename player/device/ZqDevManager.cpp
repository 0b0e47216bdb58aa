/*
 * Keeps one device object per drive slot, made on the first scan and refreshed on later ones, and
 * counts the slots whose volume is a player and, among those, the ones with a valid profile. Each
 * scan rebuilds the counts and the device table from scratch. Lookups by player number skip
 * unrecognised slots, and the store getters go through that lookup.
 */
#include "player/device/ZqDevManager.h"


TZqdev_manager::TZqdev_manager(const TDevicePolicy& policy) : kit_(policy) { ScanDrives(); }

TZqdev_manager::~TZqdev_manager() = default;

std::string TZqdev_manager::SlotRoot(int index) {
  // Slot 0 gives "c:\" and slot 23 gives "z:\".
  return std::string(1, static_cast<char>('c' + index)) + ":\\";
}

std::uint16_t TZqdev_manager::ScanDrives() {
  playerDrives_ = 0;
  players_ = 0;
  deviceInfo_.clear();
  for (int i = 0; i < kDriveSlotCount; ++i) {
    auto& slot = slots_[static_cast<std::size_t>(i)];
    // An existing device is refreshed in place, so pointers handed out earlier stay valid; only
    // empty slots get a new device.
    if (slot) {
      slot->RefreshDevice(SlotRoot(i));
    } else {
      slot = std::make_unique<TZqDev>(kit_, SlotRoot(i));
    }
    // An empty root means the volume is not a player.
    if (TZqDev::GetRootIfPlayer(slot->CheckVolume()).empty()) continue;
    ++playerDrives_;
    if (!slot->IsProfileValid()) continue;
    ++players_;
    TDeviceInfoEntry entry;
    // The table counts from drive A as 0, so slot 0 (drive C) is stored as 2.
    entry.driveIndex = static_cast<std::uint16_t>(i + 2);
    entry.firmwareVersion1 = slot->GetProfile().firmwareVersion;
    entry.firmwareVersion2 = slot->GetProfile().firmwareVersion;
    deviceInfo_.push_back(entry);
  }
  return players_;
}

// Returns the raw slot, recognised or not, as a pointer to the owning pointer so the caller can
// replace the device.
std::unique_ptr<TZqDev>* TZqdev_manager::GetSlot(int index) {
  if (index < 0 || index >= kSlotCount) return nullptr;
  return &slots_[static_cast<std::size_t>(index)];
}

bool TZqdev_manager::IsRecognised(const TZqDev* device) {
  // An empty slot or a device without a root is not counted.
  if (device == nullptr || device->GetRoot().empty()) return false;
  const char letter = device->GetRoot().front();
  return letter >= 'A' && letter <= 'Z' && device->IsProfileValid();
}

std::unique_ptr<TZqDev>* TZqdev_manager::GetDeviceSlot(int index) {
  if (index < 0 || index >= kSlotCount) return nullptr;
  int seen = 0;
  for (auto& slot : slots_) {
    if (!IsRecognised(slot.get())) continue;
    // Counts only recognised slots: if slots 1 and 4 are recognised, index 1 returns slot 4.
    if (seen++ == index) return &slot;
  }
  return nullptr;
}

TZqDev* TZqdev_manager::GetDevice(int index) {
  std::unique_ptr<TZqDev>* slot = GetDeviceSlot(index);
  return slot != nullptr ? slot->get() : nullptr;
}

TZqDbM* TZqdev_manager::GetDbM(int index) {
  TZqDev* device = GetDevice(index);
  return device != nullptr ? device->GetDbM() : nullptr;
}

TvCardDBM* TZqdev_manager::GetVCardDBM(int index) {
  TZqDev* device = GetDevice(index);
  return device != nullptr ? device->GetVCardDBM() : nullptr;
}

TvCalendarDBM* TZqdev_manager::GetVCalendarDBM(int index) {
  TZqDev* device = GetDevice(index);
  return device != nullptr ? device->GetVCalendarDBM() : nullptr;
}
