/*
 * Shows the program's file choosers as Qt file dialogs. Execute turns the chooser's filter,
 * default extension, start folder, mode and file name into QFileDialog settings, converting
 * Windows paths to host paths. On acceptance it converts the chosen host paths back into Files and
 * sets FileName to the first of them.
 */
#include "app/forms/Prompts.h"

#include <optional>

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "app/core/AnsiText.h"
#include "platform/Drives.h"

namespace {

// A class-library filter ("Text files (*.txt)|*.TXT") as Qt name filters
// ("Text files (*.txt) (*.TXT *.txt)"): one per pair, each mask offered in
// both cases, as Windows matches them.
QStringList NameFilters(const std::string& filter) {
  QStringList filters;
  const QStringList parts = FromAnsi(filter).split('|');
  // Steps through name and mask pairs; a trailing name without masks is dropped, so "A|*.txt|B"
  // gives one filter only.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks;
    for (const QString& mask : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      masks << mask.toUpper();
      // "*.txt" gives "*.TXT *.txt", while a caseless mask such as "*" is added only once.
      if (mask.toLower() != mask.toUpper()) masks << mask.toLower();
    }
    filters << parts[i] + " (" + masks.join(' ') + ")";
  }
  return filters;
}

QString HostPathOf(const std::string& winPath) {
  // An empty or unconvertible path gives an empty string, and then no start directory is set.
  if (winPath.empty()) return {};
  const std::optional<std::string> host = platform::toHostPath(winPath);
  return host ? QString::fromStdString(*host) : QString();
}

}  // namespace

int TQtPrompts::Exec(QDialog& dialog) { return dialog.exec(); }

bool TQtPrompts::Execute(TFileChooser& chooser) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(chooser.objectName());
  dialog.setNameFilters(NameFilters(chooser.Filter));
  dialog.setDefaultSuffix(FromAnsi(chooser.DefaultExt));
  if (const QString folder = HostPathOf(chooser.StartFolder()); !folder.isEmpty()) dialog.setDirectory(folder);
  if (chooser.kind() == TFileChooser::Kind::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwrite confirmation is the reverse of the chooser's OverwritePrompt flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !chooser.OverwritePrompt);
  } else {
    dialog.setFileMode(chooser.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
  if (!chooser.FileName.empty()) dialog.selectFile(FromAnsi(chooser.FileName));
  if (dialog.exec() != QDialog::Accepted) return false;
  chooser.Files.clear();
  for (const QString& file : dialog.selectedFiles()) {
    // Files without a Windows path are skipped; if every file is skipped, the call returns false
    // as if cancelled.
    if (const std::optional<std::string> winPath = platform::toWindowsPath(file.toStdString())) {
      chooser.Files.push_back(*winPath);
    }
  }
  if (chooser.Files.empty()) return false;
  // Keeping the first file lets the next Execute preselect it.
  chooser.FileName = chooser.Files.front();
  return true;
}
