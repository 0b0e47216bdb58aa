#pragma once
// The My Collections tab (MyColTabSheet): the sorting box - categories in
// SortView beside their songs in SortStrings - above the user's collections
// in LstView beside their songs in ColStrings, each pane with its buttons.
//
// The song lists are virtual: views over models the tab owns, whose rows are
// read from the song database only when shown. SortView's root nodes are
// the categories; their children are rebuilt from the list databases' group
// trees and named only when they can be seen. LstView has one root node per
// shown collection (Collections.h maps a position to its MYCOL.LDD group).
//
// Every command starts with the player-gone check and saves what it changed
// before it returns. Handlers are public and named after the component.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include "app/core/SongListModel.h"
#include "app/forms/MainShared.h"
#include "app/forms/ShownCollections.h"
#include "app/forms/tabs/CategoryTree.h"
#include "player/db/GrpMethod.h"

class TMsgStringList;
class TZqDbM;
class TZqDev;
class TZqLDB;

class TMyColTab : public QWidget, public TShownCollections {
  Q_OBJECT

 public:
  TMyColTab(const TMainShared& shared, QWidget* parent);
  ~TMyColTab() override;

  // The columns of both song lists from the table ("SS_..." and "CS_..."),
  // the year column only for a player that keeps the year.
  void SetColumns(const TMsgStringList& table, bool yearField);
  // Start-up found the databases ready: the limits from the player's song
  // limit, and the collection tree.
  void StartUpViews();

  // Showing and leaving the tab (the page's show and hide events).
  void MyColTabSheetShow();
  void MyColTabSheetHide();
  // The button states when the main window is shown or activated.
  void ResetButtons();

  // The category tree: the roots once, their children rebuilt to the list
  // databases' group trees (named only where they can be seen).
  void UpdateSortView();
  // Empties the category tree (a language switch); the next show rebuilds it.
  void ClearSortView();
  // The category number (1 SONGS ... 8 search result) of the selected
  // node's root; -1 without a selection.
  int SortViewRootIdxToLddbIdx() const;
  // Lists the songs of the selected category node.
  void RefreshSortStrings();

  // Category handlers.
  void SortViewExpanding(QTreeWidgetItem* node);
  void SortViewChange();
  void SortViewClick();
  void SortStringsClick();

  // The collection tree: one root node per shown collection, named from
  // MyCol.lst up to CollectionLimit. Adds nodes only while the tree is empty.
  void UpdateLstView();
  // The collections as others use them (ShownCollections.h): the tree is
  // LstView; a collection is made by the new-collection button, the lists
  // dialog's "New" and a dropped play list alike.
  const QTreeWidget& ShownTree() const override { return *LstView; }
  int AddCollection(const std::string& name) override;
  void SelectLastCollection() override;
  // The position of the selected collection node; -1 without one.
  int SelectedCollectionPosition() const;

  // Collection handlers.
  void LstViewClick();
  void LstViewChange();
  bool LstViewEditing(int position) const override;
  void LstViewEdited(int position, const QString& text) override;
  void LstAddBClick();
  void LstDelBClick();
  void LstRenameBClick();
  void ColStringsClick();

  // Lists the songs of the selected collection.
  void RefreshColStrings();
  // The texts of a row of each song list, asked for by its model only when
  // the row is shown (empty for a row without a song).
  std::vector<std::string> SortStringsData(int row) const;
  std::vector<std::string> ColStringsData(int row) const;
  // A double click in either song list: the current row's song file is
  // opened (PlaySongRecord).
  void PlayMusic(const QTreeView& list);

  // Song commands.
  void SortAddBClick();
  void SortTagBClick();
  void ColTagBClick();
  void SortSearchBClick();
  void SortSendToPcBClick();
  void ColSendToPcBClick();
  void SortDelBClick();
  void ColRemoveBClick();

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

  // How many child nodes get names at a time, and how many collections get
  // names in LstView: the player's song limit.
  int VisibleNodeLimit = 5000;
  int CollectionLimit = 5000;
  bool SortViewVisited = false;
  bool LstViewVisited = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* BuildSortingBox();
  QWidget* BuildCollections();
  QTreeView* SongList(QWidget* parent, const char* name, const QString& accessibleName, TSongListModel& model);
  void ConnectHandlers();

  const TZqLDB* ListOf(TListKind kind) const;
  // The record of a row of each song list as it is listed; -1 for none.
  int SortStringsRecord(int row) const;
  int ColStringsRecord(int row) const;
  QTreeWidgetItem* SelectedSortNode() const;

  TZqDev* Device() const;
  TZqDbM* Songs() const;
  // The player-gone check every command starts with: True when the player
  // is gone (the user was told, the workers stopped, the window closes).
  // Checked again after every dialog: the player may go while it is open.
  bool PlayerGone();
  // Saves the player's files and tells a failure (MeridaneForm's
  // SavePlayerFiles): True when the player is gone and the command must end.
  bool SaveOrPlayerGone(const std::function<bool()>& save);
  // Runs a dialog with the language applied to it and its table.
  template <class Dialog>
  int RunDialog(Dialog& dialog);

  QTreeWidgetItem* AddCollectionNode(const std::string& caption);
  void SetSortButtons(bool enabled);
  void SetCollectionButtons(bool enabled);
  void SetListButtons(bool enabled);
  // List buttons off, "Add" on.
  void OnlyLstAddB();
  void ListButtonsForSelection();
  // The group index of the selected collection, -1 without one.
  int SelectedGroupIndex() const;
  // The songs in a collection's group; 0 for none.
  int CollectionIdCount(int group) const;
  // The selected rows of a song list in ascending order, at most the song limit of them.
  std::vector<int> SelectedRows(const QTreeView& list) const;
  // The records of the selected rows of SortStrings, and of ColStrings in the group.
  std::vector<int> SelectedSortRecords() const;
  std::vector<int> SelectedCollectionRecords(int group) const;
  // "Add To Collection" on when there are collections and a category node is selected.
  void SortAddBForSelection();
  // After songs were deleted: the category tree, the lists and the buttons
  // again, and the one warning when a song file stayed.
  void AfterSongsDeleted(bool allFilesDeleted);
  // Shows the record's tags in the tag editor and, after "Ok", writes them
  // into its file and record and files the record again in the lists (not
  // in the collections). False when the user cancelled, or when the file
  // refused the edit: "MSG_FILE_ERROR" names it, and the record stays.
  bool EditTags(int record, bool collectionCommand);
  // Copies the records' song files into a PC folder the user chooses, each
  // under its long name without the player's duplicate mark.
  void SendToPc(const std::vector<int>& records);

  TMainShared shared_;
  QIcon collectionIcon_;
  std::unique_ptr<TCategoryTree> categories_;
  // What the song lists show: the category node, the collection's group.
  std::optional<TCategoryPosition> listedSortPosition_;
  int listedGroup_ = -1;
};
