#include "player/device/ZqDevManager.h"

#include "platform/Bmp.h"
#include "platform/Folders.h"
#include "platform/Resources.h"
#include "player/files/ZqUtil.h"

TZqDevSettings ZqDevSettings;

namespace {

constexpr const char* kPlayerLabel = "VUDI DOR";
constexpr const char* kPlayerLabelMarked = "VUDI DOR \x7F";

// Picture names by picture index - 1: the file "<name>.bmp", or the bitmap
// resource of the name in upper case.
constexpr std::array<const char*, kPictureCount> kPictureNames = {
    "MyPic", "Demo01", "Demo02", "Demo03", "Demo04", "Demo05", "Demo06", "Demo07"};

std::optional<platform::Bitmap> PictureFromFile(const std::string& name) {
  std::string folder = ZqDevSettings.pictureFolder;
  if (folder.empty()) folder = platform::programFolder();
  return platform::loadBmp(WithTrailingBackslash(folder) + name + ".bmp");
}

std::optional<platform::Bitmap> PictureFromResource(const std::string& name) {
  const auto bytes = platform::findResource(platform::ResourceType::Bitmap, UpperCaseAnsi(name));
  if (!bytes) return std::nullopt;
  return platform::decodeBmp(*bytes);
}

}  // namespace

void LoadZqDevSettings(const TRegistrySettings& registry) {
  ZqDevSettings.useExternalPictures = static_cast<std::uint8_t>(registry.useExternalBitmap & 0xFF);
  ZqDevSettings.deviceVolumeLabel = registry.deviceVolumeLabel;
  ZqDevSettings.pictureFolder = platform::programFolder();
}

bool IsPlayerVolumeLabel(const std::string& label) {
  if (!ZqDevSettings.deviceVolumeLabel.empty()) return label == ZqDevSettings.deviceVolumeLabel;
  return label == kPlayerLabel || label == kPlayerLabelMarked;
}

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

TZqdev_manager::TZqdev_manager(const TDevicePolicy& policy) : policy_(policy) {
  LoadSounds();
  LoadPictures();
  ScanDrives();
}

TZqdev_manager::~TZqdev_manager() = default;

void TZqdev_manager::LoadSounds() {
  for (std::size_t i = 0; i < kGameSoundCount; ++i) {
    const auto bytes =
        platform::findResource(platform::ResourceType::RcData, GameSounds()[i].resourceName);
    sounds_[i] = bytes.value_or(std::span<const std::uint8_t>());
  }
}

// A picture that is missing or damaged is absent.
void TZqdev_manager::LoadPictures() {
  for (std::size_t i = 0; i < kPictureCount; ++i) {
    pictures_[i] = ZqDevSettings.useExternalPictures == 1 ? PictureFromFile(kPictureNames[i])
                                                           : PictureFromResource(kPictureNames[i]);
    if (pictures_[i] && pictures_[i]->empty()) pictures_[i].reset();
  }
}

const platform::Bitmap* TZqdev_manager::GetPicture(int index) const {
  if (index < 1 || index > kPictureCount) return nullptr;
  const auto& picture = pictures_[static_cast<std::size_t>(index - 1)];
  return picture ? &*picture : nullptr;
}

std::span<const std::uint8_t> TZqdev_manager::GetSound(std::size_t index) const {
  return index < kGameSoundCount ? sounds_[index] : std::span<const std::uint8_t>();
}

std::string TZqdev_manager::SlotRoot(int index) {
  return std::string(1, static_cast<char>('c' + index)) + ":\\";
}

std::uint16_t TZqdev_manager::ScanDrives() {
  playerDrives_ = 0;
  players_ = 0;
  deviceInfo_.clear();
  for (int i = 0; i < kDriveSlotCount; ++i) {
    auto& slot = slots_[static_cast<std::size_t>(i)];
    if (slot) {
      slot->RefreshDevice(SlotRoot(i));
    } else {
      slot = std::make_unique<TZqDev>(this, SlotRoot(i));
    }
    if (TZqDev::GetRootIfPlayer(slot->CheckVolume()).empty()) continue;
    ++playerDrives_;
    if (!slot->IsProfileValid()) continue;
    ++players_;
    TDeviceInfoEntry entry;
    entry.driveIndex = static_cast<std::uint16_t>(i + 2);
    entry.firmwareVersion1 = slot->GetProfile().firmwareVersion;
    entry.firmwareVersion2 = slot->GetProfile().firmwareVersion;
    deviceInfo_.push_back(entry);
  }
  return players_;
}

std::unique_ptr<TZqDev>* TZqdev_manager::GetSlot(int index) {
  if (index < 0 || index >= kSlotCount) return nullptr;
  return &slots_[static_cast<std::size_t>(index)];
}

bool TZqdev_manager::IsRecognised(const TZqDev* device) {
  if (device == nullptr || device->GetRoot().empty()) return false;
  const char letter = device->GetRoot().front();
  return letter >= 'A' && letter <= 'Z' && device->IsProfileValid();
}

std::unique_ptr<TZqDev>* TZqdev_manager::GetDeviceSlot(int index) {
  if (index < 0 || index >= kSlotCount) return nullptr;
  int seen = 0;
  for (auto& slot : slots_) {
    if (!IsRecognised(slot.get())) continue;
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
