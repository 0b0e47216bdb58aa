#pragma once
// Product versions. Each deliverable embeds its version, four numbers, in a
// marked block of its binary (LUMIVOX_EMBED_PRODUCT_VERSION); reading a
// file's product version looks for that block.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct ProductVersion {
  std::uint32_t mostSignificant = 0;   // major << 16 | minor
  std::uint32_t leastSignificant = 0;  // release << 16 | build
};

// The version block of a file by Windows path; nothing without one.
std::optional<ProductVersion> readProductVersion(const std::string& winPath);

namespace detail {
// The block's layout: the 16-byte marker, then four u16 values (major, minor,
// release, build) little-endian. The marker is spelt apart here so that the
// reader's own binary holds it only where a block is embedded.
struct VersionBlock {
  char marker[16];
  std::uint16_t parts[4];
};

// The version block of a file by host path; nothing without one.
std::optional<ProductVersion> readProductVersionOfHostFile(const std::string& hostPath);
}  // namespace detail

}  // namespace platform

#define LUMIVOX_EMBED_PRODUCT_VERSION(major, minor, release, build)                       \
  extern "C" __attribute__((used, visibility("default")))                                 \
  const ::platform::detail::VersionBlock lumivox_product_version_block = {                \
      {'L', 'V', 'X', '-', 'P', 'R', 'O', 'D', 'U', 'C', 'T', '-', 'V', 'E', 'R', '\0'}, \
      {(major), (minor), (release), (build)}}
