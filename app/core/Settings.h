#pragma once
// The settings file Lumivox.ini: the index of the last chosen language, the
// last PC folder browsed and the remembered folder of each drive root.
//
//   [LANGUAGE] LAST_LANGUAGE  integer, -1 when none
//   [lpath]    LAST_PATH      the last folder browsed, "C:\" by default
//   [path]     one key per drive root ("D:\=D:\MUSIC\"), key and value in
//              upper case; written over, never deleted
//
// The file need not exist; it is written when the paths are saved and when
// the object is freed (the language index).
#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

class TSettings {
 public:
  static constexpr const char* kFileName = "Lumivox.ini";

  // The file by Windows path. Reads the language index (-1 when missing or
  // not a number); the last path stays empty until LoadPaths.
  explicit TSettings(const std::string& fileName);
  // Writes the language index. A failure here is not reported: SavePaths
  // has just written the same file and reported it.
  ~TSettings();
  TSettings(const TSettings&) = delete;
  TSettings& operator=(const TSettings&) = delete;

  // Empties the list, fills it with the [path] lines as "ROOT=FOLDER" pairs
  // and reads the last path.
  void LoadPaths(std::vector<std::string>& list);
  // Writes the last folder, sorts the list (ignoring case) and writes each
  // of its "name=value" pairs into [path] in upper case. False when the
  // file could not be written.
  bool SavePaths(std::vector<std::string>& list, const std::string& lastFolder);

  std::string LastPath;
  int LanguageIndex = -1;

 private:
  // None when the file's drive is unknown: every operation then does nothing.
  std::optional<platform::IniFile> ini_;
};
