#pragma once
// The My Collections tab (MyColTabSheet): the sorting box - categories in
// SortView beside their songs in SortStrings - above the user's collections
// in LstView beside their songs in ColStrings, each pane with its buttons.
// The song lists are views over models the tab owns. Its views and
// commands are built on this frame; today it shows the widgets and the
// columns.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include "app/core/SongListModel.h"
#include "app/forms/MainShared.h"

class TMsgStringList;

class TMyColTab : public QWidget {
  Q_OBJECT

 public:
  TMyColTab(const TMainShared& shared, QWidget* parent);

  // The columns of both song lists from the table ("SS_..." and "CS_..."),
  // the year column only for a player that keeps the year.
  void SetColumns(const TMsgStringList& table, bool yearField);

  QLabel* SortLabel;
  QTreeWidget* SortView;
  QTreeView* SortStrings;
  QPushButton* SortAddB;
  QPushButton* SortTagB;
  QPushButton* SortSendToPcB;
  QPushButton* SortDelB;
  QPushButton* SortSearchB;

  QLabel* LstLabel;
  QTreeWidget* LstView;
  QTreeView* ColStrings;
  QPushButton* LstAddB;
  QPushButton* LstDelB;
  QPushButton* LstRenameB;
  QPushButton* ColRemoveB;
  QCheckBox* ColRemoveCheckBox;
  QPushButton* ColTagB;
  QPushButton* ColSendToPcB;

  TSongListModel SortSongs;
  TSongListModel CollectionSongs;

 private:
  QWidget* BuildSortingBox();
  QWidget* BuildCollections();
  QTreeView* SongList(QWidget* parent, const char* name, const QString& accessibleName, TSongListModel& model);

  TMainShared shared_;
};
