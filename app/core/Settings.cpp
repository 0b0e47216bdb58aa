/*
 * Reads and writes Lumivox.ini through an optional IniFile that exists only when the Windows path
 * maps to a host path. The language index is read in the constructor and written back in the
 * destructor. The path list and last path are handled only by LoadPaths and SavePaths.
 */
#include "app/core/Settings.h"

#include <algorithm>

#include "platform/Drives.h"
#include "platform/TextCompare.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr const char* kLanguageSection = "LANGUAGE";
constexpr const char* kLanguageKey = "LAST_LANGUAGE";
constexpr const char* kLastPathSection = "lpath";
constexpr const char* kLastPathKey = "LAST_PATH";
constexpr const char* kPathSection = "path";
constexpr const char* kDefaultLastPath = "C:\\";

}  // namespace

TSettings::TSettings(const std::string& fileName) {
  if (const std::optional<std::string> hostPath = platform::toHostPath(fileName)) ini_.emplace(*hostPath);
  // The -1 default makes a missing key read as no language chosen.
  if (ini_) LanguageIndex = ini_->readInteger(kLanguageSection, kLanguageKey, -1);
}

TSettings::~TSettings() {
  if (!ini_) return;
  ini_->writeString(kLanguageSection, kLanguageKey, std::to_string(LanguageIndex));
  ini_->save();
}

void TSettings::LoadPaths(std::vector<std::string>& list) {
  if (!ini_) return;
  list = ini_->sectionValues(kPathSection);
  LastPath = ini_->readString(kLastPathSection, kLastPathKey, kDefaultLastPath);
}

bool TSettings::SavePaths(std::vector<std::string>& list, const std::string& lastFolder) {
  if (!ini_) return false;
  ini_->writeString(kLastPathSection, kLastPathKey, lastFolder);
  // stable_sort keeps pairs that differ only in case in their given order.
  std::stable_sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    return platform::text::compareCaseFolded(a, b) < 0;
  });
  for (const std::string& pair : list) {
    const std::size_t equals = pair.find('=');
    // A pair without '=' has no key to write and is skipped.
    if (equals == std::string::npos) continue;
    ini_->writeString(kPathSection, UpperCaseAnsi(pair.substr(0, equals)), UpperCaseAnsi(pair.substr(equals + 1)));
  }
  return ini_->save();
}
