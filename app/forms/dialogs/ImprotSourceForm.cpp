/*
 * Builds the import-source dialog from three radio buttons inside one group box, plus a button row
 * whose OK and Cancel buttons are tied directly to accept and reject. The built-in table supplies
 * default texts by key. FormShow picks the file wording by events_, hides the third source for
 * events, and checks the file source. ItemIndex and SetItemIndex both map buttons to 0–2 through
 * the same fixed array order, so that order must match the kFrom constants.
 */
#include "app/forms/dialogs/ImprotSourceForm.h"

#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/forms/ComponentNames.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"

namespace {

constexpr const char* kFormName = "ImprotSourceForm";

// Holds a default text for each key that FormShow looks up.
TMsgStringList BuiltInTable() {
  TMsgStringList table(kFormName);
  table.Add("CAP_IMPORT_VCARD", "Import vCard");
  table.Add("CAP_IMPORT_VCALENDAR", "Import vCalendar");
  table.Add("ITEM_FROM_VCARDFILE", "From vCard File");
  table.Add("ITEM_FROM_VCALENDARFILE", "From vCalendar File");
  table.Add("ITEM_FROM_OUTLOOK", "From Outlook");
  table.Add("ITEM_FROM_OUTLOOK_EXPRESS", "From Outlook Express");
  return table;
}

}  // namespace

TImprotSourceForm::TImprotSourceForm(QWidget* owner, bool events)
    : QDialog(owner), Table(BuiltInTable()), events_(events) {
  setObjectName(kFormName);
  rdoSelImportSource = Named<QGroupBox>(this, "rdoSelImportSource");
  rdoSelImportSource->setTitle("Select Source");
  rbFromFile = Captioned<QRadioButton>(rdoSelImportSource, import_source_names::kFromFile, "From File");
  rbFromOutlook = Captioned<QRadioButton>(rdoSelImportSource, import_source_names::kFromOutlook, "From Outlook");
  rbFromOutlookExpress =
      Captioned<QRadioButton>(rdoSelImportSource, import_source_names::kFromOutlookExpress, "From Outlook Express");
  // Laying the three buttons out inside the group box stacks them vertically, in the same order
  // the index arrays use.
  auto* const choices = new QVBoxLayout(rdoSelImportSource);
  for (QRadioButton* choice : {rbFromFile, rbFromOutlook, rbFromOutlookExpress}) choices->addWidget(choice);

  btnOK = Captioned<QPushButton>(this, import_source_names::kOK, "OK");
  btnOK->setDefault(true);
  btnCancel = Captioned<QPushButton>(this, import_source_names::kCancel, "Cancel");
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(rdoSelImportSource);
  layout->addLayout(ButtonRow({btnOK, btnCancel}));
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TImprotSourceForm::ItemIndex() const {
  const QRadioButton* const choices[] = {rbFromFile, rbFromOutlook, rbFromOutlookExpress};
  for (int i = 0; i < 3; ++i) {
    // A hidden button counts as no choice. With events the third button is hidden, so a check left
    // on it from an earlier show yields -1, not 2.
    if (choices[i]->isChecked() && !choices[i]->isHidden()) return i;
  }
  return -1;
}

void TImprotSourceForm::SetItemIndex(int index) {
  QRadioButton* const choices[] = {rbFromFile, rbFromOutlook, rbFromOutlookExpress};
  // An index outside 0–2 is ignored and leaves the current check as it is.
  if (index >= 0 && index < 3) choices[index]->setChecked(true);
}

void TImprotSourceForm::FormShow() {
  setWindowTitle(FromAnsi(Table.Text(events_ ? "CAP_IMPORT_VCALENDAR" : "CAP_IMPORT_VCARD")));
  rbFromFile->setText(FromAnsi(Table.Text(events_ ? "ITEM_FROM_VCALENDARFILE" : "ITEM_FROM_VCARDFILE")));
  rbFromOutlook->setText(FromAnsi(Table.Text("ITEM_FROM_OUTLOOK")));
  rbFromOutlookExpress->setText(FromAnsi(Table.Text("ITEM_FROM_OUTLOOK_EXPRESS")));
  // The third source is hidden rather than removed, so it keeps index 2 for contacts.
  rbFromOutlookExpress->setVisible(!events_);
  // This runs after the texts are set, so every show starts with the file source checked, whatever
  // was checked before.
  SetItemIndex(kFromFile);
}
