#include "rightclick/ZqRightClick.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MessageBox.h"
#include "platform/ProductVersion.h"
#include "platform/Process.h"
#include "platform/Registry.h"

LUMIVOX_EMBED_PRODUCT_VERSION(LUMIVOX_VERSION_MAJOR, LUMIVOX_VERSION_MINOR, LUMIVOX_VERSION_RELEASE,
                              LUMIVOX_VERSION_BUILD);

namespace {

// The host's menu entry record: two NUL-terminated UTF-16LE texts at fixed
// byte offsets. The second offset is odd, so the texts are copied byte by
// byte rather than stored through a char16_t pointer.
constexpr std::size_t kMenuTextOffset = 0;
constexpr std::size_t kBitmapNameOffset = 257;

constexpr std::string_view kMenuText = "Invoke Corvane";
constexpr std::string_view kBitmapName = "ZQRCLK.bmp";

constexpr const char* kProductKey = "SOFTWARE\\Tavro Technology Corp.\\Corvane";
constexpr const char* kExecutionFile = "Execution file";
// RegQueryValueExA's buffer: the path and its terminating NUL must fit.
constexpr std::size_t kPathBuffer = 260;

constexpr std::int32_t kNotifyStarting = 1;
constexpr std::int32_t kHostCode = 0x1003;

constexpr const char* kNotInstalledText = "Corvane is not installed or crashed!!\nReinstall Corvane!!";
constexpr const char* kNotInstalledCaption = "Error!!";

// Writes an ASCII text as NUL-terminated UTF-16LE at a byte offset.
void writeUtf16Le(unsigned char* record, std::size_t offset, std::string_view text) {
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char16_t unit = i < text.size() ? static_cast<char16_t>(text[i]) : u'\0';
    const unsigned char bytes[2] = {static_cast<unsigned char>(unit & 0xFF), static_cast<unsigned char>(unit >> 8)};
    std::memcpy(record + offset + 2 * i, bytes, sizeof bytes);
  }
}

// The application's path from the registry; nothing when the key or value is
// missing, is not a string, or does not fit the buffer with its NUL.
std::optional<std::string> executionFile() {
  using platform::registry::Hive;
  std::string path;
  const platform::ErrorCode error = platform::registry::readString(Hive::LocalMachine, kProductKey, kExecutionFile, path);
  if (error != platform::kErrorSuccess || path.size() >= kPathBuffer) return std::nullopt;
  return path;
}

}  // namespace

extern "C" {

uint8_t GetMenuEntries(void*, void*, void*, void*, int32_t* count, void* entries) {
  if (count == nullptr || entries == nullptr) return 0;
  *count = 1;
  auto* record = static_cast<unsigned char*>(entries);
  writeUtf16Le(record, kMenuTextOffset, kMenuText);
  writeUtf16Le(record, kBitmapNameOffset, kBitmapName);
  return 1;
}

uint8_t RunMenuEntry(void*, void*, void*, void*, void*, ZqNotifyProc notify) {
  const std::optional<std::string> path = executionFile();
  if (!path) {
    platform::messageBox(kNotInstalledText, kNotInstalledCaption, platform::kMbOk);
    return 1;
  }
  std::int32_t code = kHostCode;
  if (notify != nullptr) notify(kNotifyStarting, &code);
  // A program that cannot be started is not reported: the host has been told already.
  platform::startProgram(*path);
  return 1;
}

}  // extern "C"
