#include "app/forms/dialogs/PimSourceFile.h"

#include "platform/File.h"
#include "platform/MessageBox.h"

void ShowTableText(const TMsgStringList& table, const std::string& key) {
  platform::messageBox(table.Text(key), "Lumivox", platform::kMbOk);
}

std::optional<std::string> ReadPimSource(const std::string& fileName, const TMsgStringList& table) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                                             platform::Disposition::OpenExisting);
  std::optional<std::string> bytes = file.isOpen() ? file.readAll() : std::nullopt;
  if (!bytes) ShowTableText(table, "MSG_OPENING_FAIL");
  return bytes;
}
