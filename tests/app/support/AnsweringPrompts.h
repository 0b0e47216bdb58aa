#pragma once
// The prompt seam answered by a test: each modal dialog and file chooser is
// recorded by its object name and handed to the test's rule, which reads
// and sets the named widgets and gives the result. Without a rule a dialog
// is rejected and a chooser cancelled.
#include <functional>
#include <string>
#include <vector>

#include "app/forms/Prompts.h"

namespace apptest {

class AnsweringPrompts : public TPrompts {
 public:
  std::function<int(QDialog&)> onDialog;
  std::function<bool(TFileChooser&)> onChooser;
  // The object names of the dialogs and choosers run, in order.
  std::vector<std::string> asked;

  int Exec(QDialog& dialog) override;
  bool Execute(TFileChooser& chooser) override;
};

}  // namespace apptest
