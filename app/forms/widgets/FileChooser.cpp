/*
 * The start folder is InitialDir, else the folder of the first chosen file, else the form's
 * working folder, else empty.
 */
#include "app/forms/widgets/FileChooser.h"

#include "player/files/ZqUtil.h"

TFileChooser::TFileChooser(Kind kind, const QString& name, QObject* parent) : QObject(parent), kind_(kind) {
  setObjectName(name);
}

std::string TFileChooser::StartFolder() const {
  if (!InitialDir.empty()) return InitialDir;
  if (!Files.empty()) return FolderOf(Files.front());
  return WorkingFolder ? WorkingFolder() : std::string();
}
