/*
 * Builds the collection-choice dialog: a flat, editable tree mirrored row for row from the
 * collections' shown tree, with New placed ahead of Ok, No and Cancel, and every handler wired
 * through ConnectGuarded. FormShow copies names and icons, so a position in LstView is the same
 * position in the main tree. Edited and NewBClick keep that match by first changing the
 * collections object and then copying its result back. The three closing buttons set Accepted and
 * Stopped before calling done, and the opener reads these flags.
 */
#include "app/forms/dialogs/ListsForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/forms/widgets/CaptionEditDelegate.h"
#include "app/forms/widgets/ButtonRow.h"
#include "app/forms/widgets/Named.h"
#include "app/forms/widgets/SelectedItem.h"

namespace {

constexpr const char* kNewCollection = "New Collection";

}  // namespace

TListsForm::TListsForm(QWidget* owner, TShownCollections& collections)
    : QDialog(owner), Table("ListsForm"), collections_(collections) {
  setObjectName("ListsForm");
  setWindowTitle(kAppCaption);
  Label1 = Captioned<QLabel>(this, "Label1", "Add titles to collection?");
  LstView = Named<QTreeWidget>(this, "LstView", "Collections");
  LstView->setHeaderHidden(true);
  LstView->setRootIsDecorated(false);
  // Editing starts on F2 or on a click on an already selected row. The delegate's first callback
  // decides per position whether the row may be edited, and its second hands the finished text to
  // Edited.
  LstView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  LstView->setItemDelegate(new TCaptionEditDelegate(
      [this](int position) { return collections_.LstViewEditing(position); },
      [this](int position, const QString& text) { Edited(position, text); }, LstView));
  // New stands left of the others, and Tab follows the layout.
  NewB = Captioned<QPushButton>(this, "NewB", "New");
  OkB = Captioned<QPushButton>(this, "OkB", "Ok");
  OkB->setDefault(true);
  CancelB = Captioned<QPushButton>(this, "CancelB", "No");
  StopB = Captioned<QPushButton>(this, "StopB", "Cancel");

  QHBoxLayout* const buttons = ButtonRow({OkB, CancelB, StopB});
  buttons->insertWidget(0, NewB);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(LstView, 1);
  layout->addLayout(buttons);
  resize(360, 320);

  ConnectGuarded(LstView, &QTreeWidget::itemSelectionChanged, this, [this] { LstViewChange(); });
  ConnectGuarded(NewB, &QPushButton::clicked, this, [this] { NewBClick(); });
  ConnectGuarded(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });
  ConnectGuarded(CancelB, &QPushButton::clicked, this, [this] { CancelBClick(); });
  ConnectGuarded(StopB, &QPushButton::clicked, this, [this] { StopBClick(); });
}

void TListsForm::SetNoButtonVisible(bool visible) { CancelB->setVisible(visible); }

void TListsForm::FormShow() {
  LstView->clear();
  const QTreeWidget& main = collections_.ShownTree();
  for (int i = 0; i < main.topLevelItemCount(); ++i) {
    auto* const node = new QTreeWidgetItem(LstView, {main.topLevelItem(i)->text(0)});
    node->setIcon(0, main.topLevelItem(i)->icon(0));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
  }
  // The refill leaves nothing selected, so Ok starts disabled until LstViewChange sees a row that
  // can be chosen.
  OkB->setEnabled(false);
}

void TListsForm::LstViewChange() { OkB->setEnabled(SelectedPosition() >= 0); }

int TListsForm::SelectedPosition() const {
  QTreeWidgetItem* const node = SelectedItem(*LstView);
  if (node == nullptr) return -1;
  const int position = LstView->indexOfTopLevelItem(node);
  // LstViewEditing also serves as the test for a choosable row: a selected row it refuses gives
  // -1, exactly as if nothing were selected.
  return collections_.LstViewEditing(position) ? position : -1;
}

void TListsForm::Edited(int position, const QString& text) {
  collections_.LstViewEdited(position, text);
  const QTreeWidgetItem* const main = collections_.ShownTree().topLevelItem(position);
  // The shown text is read back from the main tree rather than taken from the editor, so the row
  // shows the name as it was actually stored. A null main item leaves the row as the editor left
  // it.
  if (main != nullptr) LstView->topLevelItem(position)->setText(0, main->text(0));
}

void TListsForm::NewBClick() {
  // A negative result means no collection was made, and LstView is left untouched so it keeps
  // matching the main tree.
  if (collections_.AddCollection(kNewCollection) < 0) return;
  auto* const node = new QTreeWidgetItem(LstView, {kNewCollection});
  const QTreeWidget& shown = collections_.ShownTree();
  // The new collection is taken to be the main tree's last top-level row, which is also where the
  // new LstView row lands, so positions stay equal.
  const QTreeWidgetItem* const main = shown.topLevelItem(shown.topLevelItemCount() - 1);
  if (main != nullptr) node->setIcon(0, main->icon(0));
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  LstView->setCurrentItem(node);
  // Opening the editor at once lets the user replace the default name; the rename then goes
  // through Edited like any other.
  LstView->editItem(node);
}

void TListsForm::OkBClick() {
  Accepted = true;
  Stopped = false;
  // The pair Accepted true, Stopped false tells the opener to use the chosen collection.
  done(QDialog::Accepted);
}

void TListsForm::CancelBClick() {
  Accepted = false;
  Stopped = false;
  // Both No and Cancel return Rejected, so only Stopped tells them apart: false here means add to
  // none but go on.
  done(Rejected);
}

void TListsForm::StopBClick() {
  Accepted = false;
  Stopped = true;
  done(Rejected);
}

// Esc and the close box go to StopBClick, so they stop the whole command instead of meaning No.
void TListsForm::reject() { StopBClick(); }
