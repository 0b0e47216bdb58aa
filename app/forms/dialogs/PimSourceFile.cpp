/*
 * The non-template helpers under the header's templates: each reads or saves a whole file and
 * reports its own failure through the caller's table.
 */
#include "app/forms/dialogs/PimSourceFile.h"

#include "platform/File.h"

bool SavePimText(const std::string& fileName, std::string_view bytes, const TMsgStringList& table) {
  if (SafeSave(fileName, bytes)) return true;
  ShowNotice(table.Text("MSG_SAVING_FAIL"));
  return false;
}

std::optional<std::string> ReadPimSource(const std::string& fileName, const TMsgStringList& table) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                                             platform::Disposition::OpenExisting);
  // A failure to open and a failure to read give the same nullopt and the same notice.
  std::optional<std::string> bytes = file.isOpen() ? file.readAll() : std::nullopt;
  if (!bytes) ShowNotice(table.Text("MSG_OPENING_FAIL"));
  return bytes;
}
