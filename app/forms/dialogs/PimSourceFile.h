#pragma once
// The source files of the contact and event editors: a ".vcf" or ".vcs"
// file on the player read into its codec and saved from it, each failure
// told in a box with the editor's own text for it.
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/core/MessageBoxes.h"
#include "app/core/MsgStringList.h"
#include "app/core/SafeSave.h"

// The whole file; nothing, with "MSG_OPENING_FAIL" shown, when it cannot be
// opened or read.
std::optional<std::string> ReadPimSource(const std::string& fileName, const TMsgStringList& table);

// Loads the codec (TvCardManager, TvCalendarManager) from the file; the
// file's bytes. Nothing when the file cannot be read ("MSG_OPENING_FAIL") or
// holds no block of the codec's kind ("MSG_UNKNOW_FORMAT").
template <class Codec>
std::optional<std::string> LoadPimSource(Codec& codec, const std::string& fileName, const TMsgStringList& table) {
  std::optional<std::string> bytes = ReadPimSource(fileName, table);
  if (!bytes) return std::nullopt;
  std::istringstream stream(*bytes);
  codec.LoadFromStream(stream);
  if (codec.IsValid()) return bytes;
  ShowNotice(table.Text("MSG_UNKNOW_FORMAT"));
  return std::nullopt;
}

// Saves the bytes as the file's whole content through SafeSave; False, with
// "MSG_SAVING_FAIL" shown, when that failed (the file is as it was).
bool SavePimText(const std::string& fileName, std::string_view bytes, const TMsgStringList& table);

// Saves the codec's file form as SavePimText does.
template <class Codec>
bool SavePimSource(Codec& codec, const std::string& fileName, const TMsgStringList& table) {
  std::ostringstream stream;
  codec.SaveToStream(stream);
  return SavePimText(fileName, stream.str(), table);
}
