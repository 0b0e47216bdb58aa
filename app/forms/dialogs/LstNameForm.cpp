/*
 * Builds the collection-name dialog and checks the typed name against a TZqLst's names before
 * accepting. Text passes between the edit and ANSI strings through FromAnsi and ToAnsi. The name
 * is cut to the entry size before the duplicate test, so the tested name is the one kept. Ok stays
 * disabled while the edit is empty.
 */
#include "app/forms/dialogs/LstNameForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/TextCompare.h"
#include "player/db/ZqLst.h"

namespace {

TMsgStringList BuiltInTable() {
  TMsgStringList table("LstNameForm");
  table.Add("MSG_NAME_EXISTED", "The name has existed!!");
  return table;
}

}  // namespace

TLstNameForm::TLstNameForm(QWidget* owner, const TZqLst& names, std::string presetName)
    : QDialog(owner), Table(BuiltInTable()), names_(names), presetName_(std::move(presetName)) {
  setObjectName("LstNameForm");
  setWindowTitle(kAppCaption);
  Label1 = Captioned<QLabel>(this, "Label1", "Please enter new Collection name");
  LstNameEdit = Named<QLineEdit>(this, "LstNameEdit", "Collection name");
  // FormShow replaces this text with the preset name.
  LstNameEdit->setText("Collection");
  btnOk = Captioned<QPushButton>(this, "btnOk", "Ok");
  btnOk->setDefault(true);
  btnCancel = Captioned<QPushButton>(this, "btnCancel", "Cancel");

  QHBoxLayout* const buttons = ButtonRow({btnOk, btnCancel});
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(LstNameEdit);
  layout->addLayout(buttons);
  LstNameEdit->setMinimumWidth(280);

  ConnectGuarded(LstNameEdit, &QLineEdit::textChanged, this, [this] { LstNameEditChange(); });
  ConnectGuarded(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  ConnectGuarded(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TLstNameForm::FormShow() {
  LstNameEdit->setText(FromAnsi(presetName_));
  // setText signals only when the text changes, so this explicit call also covers a preset equal
  // to the current text.
  LstNameEditChange();
  // Selecting all lets the first keystroke replace the preset.
  LstNameEdit->selectAll();
}

void TLstNameForm::LstNameEditChange() { btnOk->setEnabled(!LstNameEdit->text().isEmpty()); }

std::string TLstNameForm::Name() const { return ToAnsi(LstNameEdit->text()); }

bool TLstNameForm::NameExists(const std::string& name) const {
  for (int i = 0; i < names_.GetCount(); ++i) {
    // Case is folded, so "Rock" and "rock" count as the same name; the first match ends the scan.
    if (platform::text::equalCaseFolded(names_.GetName(i), name)) return true;
  }
  return false;
}

void TLstNameForm::btnOkClick() {
  // Cutting comes before the test, so two names that differ only beyond kEntrySize bytes are found
  // equal.
  const std::string name = platform::codepage::cut(Name(), TZqLst::kEntrySize);
  if (NameExists(name) &&
      platform::messageBox(Table.Text("MSG_NAME_EXISTED"), kAppCaption,
                           platform::kMbOkCancel | platform::kMbDefButton2) != platform::kIdOk) {
    return;
  }
  // The edit gets the cut name, because the opener reads the edit.
  LstNameEdit->setText(FromAnsi(name));
  Accepted = true;
  accept();
}

void TLstNameForm::btnCancelClick() {
  Accepted = false;
  reject();
}
