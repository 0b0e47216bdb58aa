#pragma once
// DOS attributes of host objects: on a real FAT volume the volume's own
// (FAT_IOCTL_GET_ATTRIBUTES / FAT_IOCTL_SET_ATTRIBUTES); elsewhere kept as
// text ("0x21") in the extended attribute "user.DOSATTRIB", archive alone
// for a file without it. The directory bit always follows the object.
#include <cstdint>
#include <optional>
#include <string>

namespace platform::dosattributes {

// Nothing when the object does not exist.
std::optional<std::uint32_t> read(const std::string& hostPath, bool fatMount);
// Keeps read-only, hidden, system and archive; false when the object is gone
// or the attributes cannot be stored.
bool write(const std::string& hostPath, std::uint32_t attributes, bool fatMount);
bool isReadOnly(const std::string& hostPath, bool fatMount);

}  // namespace platform::dosattributes
