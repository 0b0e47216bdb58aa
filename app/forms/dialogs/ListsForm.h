#pragma once
// TListsForm ("ListsForm"): asks which collection songs go to. Its tree
// shows the collections as the My Collections tab shows them, in the same
// order (ShownCollections.h); only user collections can be chosen, they can
// be renamed in place (stored as the tab's tree stores a name), and "New"
// makes a collection on the spot by the one collection-add routine.
//
// "Ok" accepts the chosen collection, "No" adds to none, "Cancel" (also the
// window's close box and Esc) stops the whole command. The opener runs
// FormShow, shows the dialog through the prompt seam, then reads Accepted,
// Stopped and SelectedPosition().
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "app/core/MsgStringList.h"
#include "app/forms/ShownCollections.h"

class TListsForm : public QDialog {
  Q_OBJECT

 public:
  TListsForm(QWidget* owner, TShownCollections& collections);

  // Shows or hides "No" (Add To Collection has no use for it).
  void SetNoButtonVisible(bool visible);

  void FormShow();
  void LstViewChange();
  void NewBClick();
  void OkBClick();
  void CancelBClick();
  void StopBClick();
  // Esc and the close box: "Cancel".
  void reject() override;

  // The position of the chosen collection (its position in the main tree);
  // -1 without one.
  int SelectedPosition() const;

  bool Accepted = false;
  bool Stopped = false;
  TMsgStringList Table;

  QLabel* Label1;
  QTreeWidget* LstView;
  QPushButton* OkB;
  QPushButton* CancelB;
  QPushButton* StopB;
  QPushButton* NewB;

 private:
  void Edited(int position, const QString& text);

  TShownCollections& collections_;
};
