/*
 * Gets and sets DOS attribute bits of host objects. With fatMount, read and write try the FAT
 * volume's ioctl first; when that fails, or on other mounts, the bits live as hex text in a user
 * extended attribute. Only read-only, hidden, system and archive are kept, and the directory bit
 * is always taken from stat rather than from storage. isReadOnly is read() reduced to one bit,
 * false when the object is missing.
 */
#include "platform/private/DosAttributes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>

#include "platform/FileSystem.h"
#include "platform/private/HostFolder.h"
#include "platform/private/UniqueFd.h"

namespace platform::dosattributes {

namespace {

constexpr const char* kAttributesXattr = "user.DOSATTRIB";
constexpr std::uint32_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

UniqueFd openForIoctl(const std::string& hostPath) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO.
  return UniqueFd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

std::optional<std::uint32_t> readFatAttributes(const std::string& hostPath) {
  const UniqueFd fd = openForIoctl(hostPath);
  std::uint32_t attributes = 0;
  if (!fd.valid() || ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0) return std::nullopt;
  return attributes;
}

std::optional<std::uint32_t> readStoredAttributes(const std::string& hostPath) {
  const auto text = hostfolder::readXattr(hostPath, kAttributesXattr);
  if (!text) return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text->c_str(), &end, 16);
  // strtoul in base 16 accepts the "0x" that write() stores and ignores trailing text; text with
  // no hex digits counts as no stored value.
  if (end == text->c_str()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> read(const std::string& hostPath, bool fatMount) {
  const auto info = hostfolder::statOf(hostPath);
  if (!info) return std::nullopt;
  const bool directory = S_ISDIR(info->st_mode);
  std::optional<std::uint32_t> stored;
  if (fatMount) stored = readFatAttributes(hostPath);
  // On a FAT mount whose ioctl fails, the extended attribute is consulted as well.
  if (!stored) stored = readStoredAttributes(hostPath);
  // A fresh folder is a plain directory and a fresh file is waiting for a backup, as on Windows.
  const std::uint32_t bits = stored ? (*stored & kStoredBits) : (directory ? 0 : kAttrArchive);
  return bits | (directory ? kAttrDirectory : 0);
}

bool write(const std::string& hostPath, std::uint32_t attributes, bool fatMount) {
  const auto info = hostfolder::statOf(hostPath);
  if (!info) return false;
  const std::uint32_t bits = (attributes & kStoredBits) | (S_ISDIR(info->st_mode) ? kAttrDirectory : 0);
  if (fatMount) {
    const UniqueFd fd = openForIoctl(hostPath);
    std::uint32_t value = bits;
    // A failed open or ioctl falls through to storing the bits in the extended attribute.
    if (fd.valid() && ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &value) == 0) return true;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(bits));
  return hostfolder::writeXattr(hostPath, kAttributesXattr, text);
}

bool isReadOnly(const std::string& hostPath, bool fatMount) {
  const auto attributes = read(hostPath, fatMount);
  return attributes && (*attributes & kAttrReadOnly) != 0;
}

}  // namespace platform::dosattributes
