#pragma once
// TImprotSourceForm ("ImprotSourceForm"): where contacts or events are
// imported from. The choice of rdoSelImportSource is its item index: a file
// (0), Outlook (1) or, for contacts only, Outlook Express (2). Its caption
// and choices come from its own message table: the opener runs FormShow
// after the language was applied, before it shows the dialog.
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/core/MsgStringList.h"

class TImprotSourceForm : public QDialog {
  Q_OBJECT

 public:
  // The item indexes of the sources.
  static constexpr int kFromFile = 0;
  static constexpr int kFromOutlook = 1;
  static constexpr int kFromOutlookExpress = 2;

  // Events: the source of events (no Outlook Express), else of contacts.
  TImprotSourceForm(QWidget* owner, bool events);

  // The chosen source's item index, -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The caption and the choices from the table; the file is chosen.
  void FormShow();

  TMsgStringList Table;
  QGroupBox* rdoSelImportSource;
  QRadioButton* rbFromFile;
  QRadioButton* rbFromOutlook;
  QRadioButton* rbFromOutlookExpress;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 private:
  const bool events_;
};
