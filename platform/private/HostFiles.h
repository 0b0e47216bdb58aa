#pragma once
// Whole-file reads and replacing writes of host files, for the layer's own
// text stores (INI files, the registry file). Not for player files: those go
// through File with Windows paths and share modes.
#include <optional>
#include <string>

namespace platform::hostfiles {

// The file's bytes; nothing when it is missing or unreadable.
std::optional<std::string> readAll(const std::string& hostPath);
// Writes a temporary file beside the target, flushes it and renames it over
// the target, so a reader sees the old or the new content, never a part.
bool replaceContent(const std::string& hostPath, const std::string& content);

}  // namespace platform::hostfiles
