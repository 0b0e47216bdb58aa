#include "tests/support/SimPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/Config.h"
#include "platform/Drives.h"
#include "player/ZqUtil.h"

namespace fs = std::filesystem;

namespace sim {

namespace {

constexpr const char* kConfigEnv = "LUMIVOX_PLATFORM";

// Byte layout of the profile IDENTI~1.PRF.
namespace profile {
constexpr std::size_t kEvenSum = 0;
constexpr std::size_t kOddSum = 1;
constexpr std::size_t kProductId = 2;
constexpr std::size_t kVendorId = 4;
constexpr std::size_t kModelNumber = 6;
constexpr std::size_t kFirmwareVersion = 8;
constexpr std::size_t kDeviceId = 10;
constexpr std::size_t kDeviceIdSize = 12;
constexpr std::size_t kModelId = 22;
constexpr std::size_t kModelIdSize = 16;
constexpr std::size_t kSongLimit = 38;
constexpr std::size_t kContactLimit = 40;
constexpr std::size_t kEventLimit = 42;
constexpr std::size_t kFormatFlags = 44;
constexpr std::size_t kDbDirLayer = 46;
constexpr std::size_t kPictureHeight = 128;
constexpr std::size_t kPictureWidth = 129;
constexpr std::size_t kFlags = 255;
}  // namespace profile

void CopyText(std::uint8_t* field, std::size_t width, const std::string& text) {
  std::copy_n(text.begin(), std::min(width, text.size()), field);
}

// The byte that makes the sum of every second byte from start 0 modulo 256.
std::uint8_t BalancingByte(const std::array<std::uint8_t, 512>& bytes, std::size_t start) {
  unsigned sum = 0;
  for (std::size_t i = start + 2; i < bytes.size(); i += 2) sum += bytes[i];
  return static_cast<std::uint8_t>(0u - sum);
}

// The label as the configuration writes it: bytes outside printable ASCII,
// and the backslash itself, as \xNN.
std::string EscapedLabel(const std::string& label) {
  std::string escaped;
  for (const char c : label) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      escaped += hex;
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

std::string MakeTempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                        "/lumivox-sim-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  return pattern;
}

void Rescan() {
  platform::reloadConfig();
  platform::rescanDrives();
}

}  // namespace

std::array<std::uint8_t, 512> MakeProfile(const ProfileOptions& options) {
  using namespace profile;
  std::array<std::uint8_t, 512> bytes{};
  WriteU16(&bytes[kProductId], options.productId);
  WriteU16(&bytes[kVendorId], options.vendorId);
  WriteU16(&bytes[kModelNumber], options.modelNumber);
  WriteU16(&bytes[kFirmwareVersion], options.firmwareVersion);
  CopyText(&bytes[kDeviceId], kDeviceIdSize, options.deviceId);
  CopyText(&bytes[kModelId], kModelIdSize, options.modelId);
  WriteU16(&bytes[kSongLimit], options.songLimit);
  WriteU16(&bytes[kContactLimit], options.contactLimit);
  WriteU16(&bytes[kEventLimit], options.eventLimit);
  bytes[kFormatFlags] = options.formatFlags;
  bytes[kDbDirLayer] = options.dbDirLayer;
  bytes[kPictureHeight] = options.pictureHeight;
  bytes[kPictureWidth] = options.pictureWidth;
  bytes[kFlags] = options.flags;
  bytes[kEvenSum] = BalancingByte(bytes, kEvenSum);
  bytes[kOddSum] = BalancingByte(bytes, kOddSum);
  return bytes;
}

Machine::Machine(std::string dir) : dir_(std::move(dir)), ownsDir_(dir_.empty()) {
  if (ownsDir_) {
    dir_ = MakeTempDir();
  } else {
    if (!fs::path(dir_).is_absolute()) throw std::invalid_argument("not an absolute folder: " + dir_);
    fs::create_directories(dir_);
  }
  fs::create_directories(dir_ + "/Windows");
  const std::string registryFile = dir_ + "/registry.reg";
  if (!fs::exists(registryFile)) std::ofstream(registryFile) << "REGEDIT4\r\n\r\n";

  if (const char* previous = std::getenv(kConfigEnv)) {
    hadConfigEnv_ = true;
    previousConfigEnv_ = previous;
  }
  writeConfig();
  setenv(kConfigEnv, configPath().c_str(), 1);
  Rescan();
}

Machine::~Machine() {
  if (hadConfigEnv_) {
    setenv(kConfigEnv, previousConfigEnv_.c_str(), 1);
  } else {
    unsetenv(kConfigEnv);
  }
  Rescan();
  if (ownsDir_) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

std::string Machine::addPlayer(char letter, const ProfileOptions& options, const std::string& label) {
  const std::string root = addDrive(letter, label, true);
  const fs::path db = fs::path(hostRoot(letter)) / "MYMUSIC" / "DB";
  fs::create_directories(db);
  const std::array<std::uint8_t, 512> bytes = MakeProfile(options);
  std::ofstream(db / "IDENTI~1.PRF", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return root;
}

std::string Machine::addDrive(char letter, const std::string& label, bool removable) {
  letter = UpCaseAscii(letter);
  fs::create_directories(hostRoot(letter));
  std::erase_if(drives_, [letter](const DriveEntry& d) { return d.letter == letter; });
  drives_.push_back({letter, label, removable});
  writeConfig();
  Rescan();
  return std::string(1, letter) + ":\\";
}

std::string Machine::hostRoot(char letter) const {
  return dir_ + "/" + std::string(1, UpCaseAscii(letter));
}

void Machine::unplug(char letter) {
  fs::rename(hostRoot(letter), hostRoot(letter) + ".unplugged");
  platform::rescanDrives();
}

void Machine::plugIn(char letter) {
  fs::rename(hostRoot(letter) + ".unplugged", hostRoot(letter));
  platform::rescanDrives();
}

void Machine::setCodePage(int codePage) {
  codePage_ = codePage;
  writeConfig();
  Rescan();
}

void Machine::writeConfig() const {
  std::ofstream out(configPath(), std::ios::trunc);
  for (const DriveEntry& drive : drives_) {
    char serial[9];
    std::snprintf(serial, sizeof serial, "%08X", 0x5EED0000u + static_cast<unsigned>(drive.letter));
    out << "[drive " << drive.letter << "]\n"
        << "path=" << hostRoot(drive.letter) << "\n"
        << "label=" << EscapedLabel(drive.label) << "\n"
        << "serial=" << serial << "\n"
        << "type=" << (drive.removable ? "removable" : "fixed") << "\n\n";
  }
  out << "[folders]\nwindows=" << dir_ << "/Windows\n\n"
      << "[registry]\nfile=" << dir_ << "/registry.reg\n\n"
      << "[locale]\ncodepage=" << codePage_ << "\n";
}

}  // namespace sim
