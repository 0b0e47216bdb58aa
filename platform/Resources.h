#pragma once
// Named resources carried inside the binary (FindResource/LoadResource): our
// own game sounds (RT_RCDATA, MP3 bytes) and pictures (RT_BITMAP, the bytes
// of a whole BMP file). The layer only looks them up: a program that does so
// links the table of its resources (the product's, compiled in from assets/,
// are the library lumivoxassets). A name the binary does not carry is
// absent, never an error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

enum class ResourceType { RcData, Bitmap };

// The resource's bytes, found by type and by name ignoring case; nothing when
// the binary carries no such resource.
std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, std::string_view name);

namespace detail {
// One entry of the table that the build generates (assets/EmbedResources.cmake).
struct ResourceEntry {
  ResourceType type;
  const char* name;
  const std::uint8_t* data;
  std::size_t size;
};
extern const ResourceEntry kResourceEntries[];
extern const std::size_t kResourceCount;
}  // namespace detail

}  // namespace platform
