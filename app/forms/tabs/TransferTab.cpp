#include "app/forms/tabs/TransferTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/forms/widgets/Named.h"

TTransferTab::TTransferTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("TransferTabSheet");
  auto* const splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(BuildPcSide());
  splitter->addWidget(BuildCopyButtons());
  splitter->addWidget(BuildPlayerSide());
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(2, 1);
  splitter->setChildrenCollapsible(false);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
}

QWidget* TTransferTab::BuildPcSide() {
  auto* const side = new QWidget(this);
  TransferDriveComboBox = Named<QComboBox>(side, "TransferDriveComboBox", "PC drive");
  TransferDirectoryListBox = Named<QListWidget>(side, "TransferDirectoryListBox", "PC folders");
  TransferDirLabel = Named<QLabel>(side, "TransferDirLabel");
  TransferDirLabel->setTextFormat(Qt::PlainText);
  TransferFileListBox = Named<QListWidget>(side, "TransferFileListBox", "PC files");
  TransferFileListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TransferFileFilterBox = Named<TFilterComboBox>(side, "TransferFileFilterBox", "Kind of PC files shown");
  TransferFindPriFNEdit = Named<QLineEdit>(side, "TransferFindPriFNEdit", "Name of the files to find");
  TransferFindExtFNFilterComboBox =
      Named<TFilterComboBox>(side, "TransferFindExtFNFilterComboBox", "Kind of the files to find");
  TransferFindCheckBox = Captioned<QCheckBox>(side, "TransferFindCheckBox", "Include sub-folders");
  TransferFindB = Captioned<QPushButton>(side, "TransferFindB", "Find");

  auto* const folders = new QSplitter(Qt::Vertical, side);
  folders->addWidget(TransferDirectoryListBox);
  auto* const files = new QWidget(folders);
  auto* const filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(0, 0, 0, 0);
  filesLayout->addWidget(TransferDirLabel);
  filesLayout->addWidget(TransferFileListBox);
  filesLayout->addWidget(TransferFileFilterBox);
  folders->addWidget(files);
  folders->setStretchFactor(1, 2);

  auto* const find = new QHBoxLayout;
  find->addWidget(TransferFindPriFNEdit, 1);
  find->addWidget(TransferFindExtFNFilterComboBox);
  find->addWidget(TransferFindCheckBox);
  find->addWidget(TransferFindB);

  auto* const layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TransferDriveComboBox);
  layout->addWidget(folders, 1);
  layout->addLayout(find);
  return side;
}

QWidget* TTransferTab::BuildCopyButtons() {
  auto* const middle = new QWidget(this);
  TransferSendToPlayerB = Captioned<QPushButton>(middle, "TransferSendToPlayerB", "Send To Player");
  TransferBackToPcB = Captioned<QPushButton>(middle, "TransferBackToPcB", "Back To Pc");
  ckbAddToCollection = Captioned<QCheckBox>(middle, "ckbAddToCollection", "Also add to collection");
  auto* const layout = new QVBoxLayout(middle);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  layout->addWidget(TransferSendToPlayerB);
  layout->addWidget(TransferBackToPcB);
  layout->addWidget(ckbAddToCollection);
  layout->addStretch();
  return middle;
}

QWidget* TTransferTab::BuildPlayerSide() {
  auto* const side = new QWidget(this);
  TransferDevPageControl = Named<QTabWidget>(side, "TransferDevPageControl");
  TransferDevMusicTabSheet = Named<QWidget>(TransferDevPageControl, "TransferDevMusicTabSheet");
  TransferDevMusicListBox = Named<QListWidget>(TransferDevMusicTabSheet, "TransferDevMusicListBox", "Music on the player");
  TransferDevMusicListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TransferDevVocTabSheet = Named<QWidget>(TransferDevPageControl, "TransferDevVocTabSheet");
  TransferDevVocListBox =
      Named<QListWidget>(TransferDevVocTabSheet, "TransferDevVocListBox", "Voice recordings on the player");
  TransferDevVocListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (auto [page, list] : {std::pair{TransferDevMusicTabSheet, TransferDevMusicListBox},
                            std::pair{TransferDevVocTabSheet, TransferDevVocListBox}}) {
    auto* const pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    pageLayout->addWidget(list);
  }
  TransferDevPageControl->addTab(TransferDevMusicTabSheet, "Music");
  TransferDevPageControl->addTab(TransferDevVocTabSheet, "Voice");

  TransferDevDelB = Captioned<QPushButton>(side, "TransferDevDelB", "Delete");
  TransferTotalProgressBar = Named<QProgressBar>(side, "TransferTotalProgressBar", "Total progress");
  TransferTrackProgressBar = Named<QProgressBar>(side, "TransferTrackProgressBar", "Progress of the current file");
  for (QProgressBar* bar : {TransferTotalProgressBar, TransferTrackProgressBar}) bar->setValue(0);

  auto* const buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(TransferDevDelB);
  auto* const layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TransferDevPageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(TransferTotalProgressBar);
  layout->addWidget(TransferTrackProgressBar);
  return side;
}

void TTransferTab::SetFilters(const TFileFilters& filters) {
  TransferFileFilterBox->SetFilter(filters.fileFilter);
  TransferFindExtFNFilterComboBox->SetFilter(filters.searchExtensions);
}
