/*
 * Logs each prompt's object name to asked before calling the test's rule, so the order is kept
 * even when a rule opens another prompt or throws.
 */
#include "tests/app/support/AnsweringPrompts.h"

namespace apptest {

int AnsweringPrompts::Exec(QDialog& dialog) {
  asked.push_back(dialog.objectName().toStdString());
  return onDialog ? onDialog(dialog) : QDialog::Rejected;
}

bool AnsweringPrompts::Execute(TFileChooser& chooser) {
  asked.push_back(chooser.objectName().toStdString());
  return onChooser ? onChooser(chooser) : false;
}

}  // namespace apptest
