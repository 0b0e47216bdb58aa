#pragma once
// The source files of the contact and event editors: a ".vcf" or ".vcs"
// file on the player read into its codec and saved from it, each failure
// told in a box with the editor's own text for it.
#include <optional>
#include <sstream>
#include <string>

#include "app/core/MessageBoxes.h"
#include "app/core/MsgStringList.h"
#include "app/core/SafeSave.h"

// The whole file; nothing, with "MSG_OPENING_FAIL" shown, when it cannot be
// opened or read.
std::optional<std::string> ReadPimSource(const std::string& fileName, const TMsgStringList& table);

// Loads the codec (TvCardManager, TvCalendarManager) from the file. False
// when the file cannot be read ("MSG_OPENING_FAIL") or holds no block of the
// codec's kind ("MSG_UNKNOW_FORMAT").
template <class Codec>
bool LoadPimSource(Codec& codec, const std::string& fileName, const TMsgStringList& table) {
  const std::optional<std::string> bytes = ReadPimSource(fileName, table);
  if (!bytes) return false;
  std::istringstream stream(*bytes);
  codec.LoadFromStream(stream);
  if (!codec.IsValid()) ShowNotice(table.Text("MSG_UNKNOW_FORMAT"));
  return codec.IsValid();
}

// Saves the codec's file form as the file's whole content through
// SafeSave; False, with "MSG_SAVING_FAIL" shown, when that failed (the file
// is as it was).
template <class Codec>
bool SavePimSource(Codec& codec, const std::string& fileName, const TMsgStringList& table) {
  std::ostringstream stream;
  codec.SaveToStream(stream);
  if (SafeSave(fileName, stream.str())) return true;
  ShowNotice(table.Text("MSG_SAVING_FAIL"));
  return false;
}
