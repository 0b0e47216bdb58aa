/*
 * Looks up an embedded resource by scanning the build-generated table in order and returns the
 * first entry whose type matches and whose name equals the requested name ignoring ASCII case.
 */
#include "platform/Resources.h"

#include "platform/private/AsciiText.h"

namespace platform {

std::optional<std::span<const std::uint8_t>> findResource(ResourceType type, std::string_view name) {
  const std::span<const detail::ResourceEntry> entries(detail::kResourceEntries, detail::kResourceCount);
  for (const detail::ResourceEntry& entry : entries) {
    if (entry.type == type && ascii::equalBytesIgnoringAsciiCase(entry.name, name)) {
      return std::span<const std::uint8_t>(entry.data, entry.size);
    }
  }
  return std::nullopt;
}

}  // namespace platform
