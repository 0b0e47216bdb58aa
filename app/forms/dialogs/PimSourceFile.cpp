#include "app/forms/dialogs/PimSourceFile.h"

#include "platform/File.h"

std::optional<std::string> ReadPimSource(const std::string& fileName, const TMsgStringList& table) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                                             platform::Disposition::OpenExisting);
  std::optional<std::string> bytes = file.isOpen() ? file.readAll() : std::nullopt;
  if (!bytes) ShowNotice(table.Text("MSG_OPENING_FAIL"));
  return bytes;
}
