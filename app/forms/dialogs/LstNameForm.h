#pragma once
// TLstNameForm ("LstNameForm"): asks for a collection name. "Ok" keeps at
// most 64 bytes of the name and, when a collection of that name exists
// (ignoring case), asks whether to take it all the same; "Cancel" leaves
// the dialog open for another name. The opener shows it through the prompt
// seam, after FormShow, then reads Accepted and LstNameEdit's text.
#include <string>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/MsgStringList.h"

class TZqLst;

class TLstNameForm : public QDialog {
  Q_OBJECT

 public:
  // The names to compare with and the name the edit starts with.
  TLstNameForm(QWidget* owner, const TZqLst& names, std::string presetName);

  void FormShow();
  void LstNameEditChange();
  void btnOkClick();
  void btnCancelClick();

  // The name in the edit (ANSI).
  std::string Name() const;

  bool Accepted = false;
  TMsgStringList Table;

  QLabel* Label1;
  QLineEdit* LstNameEdit;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  bool NameExists(const std::string& name) const;

  const TZqLst& names_;
  std::string presetName_;
};
