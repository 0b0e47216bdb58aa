/*
 * Checks and strips the forbidden file-name characters, and makes time-stamped base names that no
 * existing file uses yet.
 */
#include "app/core/FileNames.h"

#include <chrono>
#include <thread>

#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr std::chrono::milliseconds kNamePause{100};

}  // namespace

bool HasForbiddenNameChar(std::string_view name) { return WithoutForbiddenNameChars(name) != name; }

std::string WithoutForbiddenNameChars(std::string_view name) { return RemoveCharsInSet(name, kForbiddenNameChars); }

std::string TimeStampedBaseName(const std::string& folder, const std::string& tail, const std::string& extension) {
  std::string base = folder + MakeTimeStampName() + tail;
  // Waits and stamps again until no file has that name, so a name taken within the same second is
  // never reused.
  while (platform::fileExists(base + extension)) {
    std::this_thread::sleep_for(kNamePause);
    base = folder + MakeTimeStampName() + tail;
  }
  return base;
}
