#pragma once
// The prompt seam: every file chooser and every modal dialog of the
// application runs through one TPrompts, so that a test answers them without
// a display or a person (it reads the dialog's named widgets, sets them and
// gives the result). The application runs them for real with TQtPrompts.
#include <QDialog>

#include "app/forms/widgets/FileChooser.h"

class TPrompts {
 public:
  virtual ~TPrompts() = default;

  // Runs the dialog modally; its result (QDialog::Accepted, Rejected, or the
  // code it was done with).
  virtual int Exec(QDialog& dialog) = 0;
  // Runs the chooser; True when the user chose, the chooser then holding the
  // files (FileName, Files).
  virtual bool Execute(TFileChooser& chooser) = 0;
};

// The real thing: QDialog::exec and the desktop's file dialog.
class TQtPrompts : public TPrompts {
 public:
  int Exec(QDialog& dialog) override;
  bool Execute(TFileChooser& chooser) override;
};
