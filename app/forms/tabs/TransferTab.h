#pragma once
// The Transfers tab (TransferTabSheet): the PC's drives, folders and files
// on the left with the search row, the player's music and voice files on the
// right, and the buttons that copy between them. Its commands and worker
// messages are built on this frame; today it shows the widgets and their
// captions.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "app/core/FileFilters.h"
#include "app/forms/MainShared.h"
#include "app/forms/widgets/FilterComboBox.h"

class TTransferTab : public QWidget {
  Q_OBJECT

 public:
  TTransferTab(const TMainShared& shared, QWidget* parent);

  // The file list's filter and the search box's extensions.
  void SetFilters(const TFileFilters& filters);

  // PC side.
  QComboBox* TransferDriveComboBox;
  QListWidget* TransferDirectoryListBox;
  QLabel* TransferDirLabel;
  QListWidget* TransferFileListBox;
  TFilterComboBox* TransferFileFilterBox;
  QLineEdit* TransferFindPriFNEdit;
  TFilterComboBox* TransferFindExtFNFilterComboBox;
  QCheckBox* TransferFindCheckBox;
  QPushButton* TransferFindB;
  // Between the sides.
  QPushButton* TransferSendToPlayerB;
  QPushButton* TransferBackToPcB;
  QCheckBox* ckbAddToCollection;
  // Player side.
  QTabWidget* TransferDevPageControl;
  QWidget* TransferDevMusicTabSheet;
  QListWidget* TransferDevMusicListBox;
  QWidget* TransferDevVocTabSheet;
  QListWidget* TransferDevVocListBox;
  QPushButton* TransferDevDelB;
  QProgressBar* TransferTotalProgressBar;
  QProgressBar* TransferTrackProgressBar;

 private:
  QWidget* BuildPcSide();
  QWidget* BuildPlayerSide();
  QWidget* BuildCopyButtons();

  TMainShared shared_;
};
