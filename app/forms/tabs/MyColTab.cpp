/*
 * Runs the My Collections tab, which has two panes: a sorting box (category tree beside a song
 * list) and the player's collections (collection list beside a song list). Every change goes the
 * same way. A handler checks that the player is still there, changes the player's databases
 * through Songs(), and saves through the main form. It then updates the views only if the save did
 * not report the player gone. Song lists never copy rows: each model gets a row count and a
 * callback that reads the song texts for a row when the row is needed. Button states follow the
 * last click or selection, and the tab's show and hide events start and reset it.
 */
#include "app/forms/tabs/MyColTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/AppSession.h"
#include "app/core/Collections.h"
#include "app/core/ErrorGuard.h"
#include "app/core/MessageBoxes.h"
#include "app/core/MsgStringList.h"
#include "app/core/SongFiles.h"
#include "app/core/SongTagEdit.h"
#include "app/forms/FormLanguage.h"
#include "app/forms/Prompts.h"
#include "app/forms/dialogs/Id3Form.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/dialogs/LstNameForm.h"
#include "app/forms/dialogs/ProgressForm.h"
#include "app/forms/tabs/CategoryTree.h"
#include "app/forms/widgets/CaptionEditDelegate.h"
#include "app/forms/widgets/FileChooser.h"
#include "app/forms/widgets/Named.h"
#include "app/forms/widgets/SelectedItem.h"
#include "app/forms/widgets/StyleRows.h"
#include "app/forms/widgets/WaitCursor.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "player/device/ZqDev.h"

namespace {

// A new collection's name keeps 63 bytes, an edited caption 64 (a list entry's width).
constexpr std::size_t kNewNameBytes = 63;
constexpr std::size_t kCaptionBytes = 64;

// The column keys in order after the prefix; the year only with the year field.
std::vector<std::string> ColumnCaptions(const TMsgStringList& table, const std::string& prefix, bool yearField) {
  // Example: prefix "SS_" with no year field asks the table for SS_TITLE, SS_ARTIST, SS_ALBUM,
  // SS_GENRE and SS_FILENAME, giving five captions, so column 4 is then the file name.
  std::vector<std::string> captions;
  for (const char* key : {"TITLE", "ARTIST", "ALBUM", "GENRE", "YEAR", "FILENAME"}) {
    if (std::string(key) == "YEAR" && !yearField) continue;
    captions.push_back(table.Text(prefix + key));
  }
  return captions;
}

// Each column as wide as its caption or a typical text of it (a title of
// about 24 characters, artist, album and genre of 14, the year of 4), so a
// long list is never measured; the file name takes the rest.
void FitColumns(QTreeView& view, bool yearField) {
  // Only the first four or five sections are sized. The last column (the file name) is left as the
  // header sizes it.
  std::vector<int> typicalCharacters = {24, 14, 14, 14};
  if (yearField) typicalCharacters.push_back(4);
  QHeaderView* const header = view.header();
  const int character = view.fontMetrics().averageCharWidth();
  // Both bounds are needed: a header with fewer columns than typical widths stops early. Example:
  // average character width 7 gives the title max(hint, 168) + 24.
  for (int i = 0; i < header->count() && i < static_cast<int>(typicalCharacters.size()); ++i) {
    header->resizeSection(i, std::max(header->sectionSizeHint(i), typicalCharacters[i] * character) + 24);
  }
}

// A pane of the tab: its label above the tree beside the song list, its
// buttons below.
void LayOutPane(QWidget& pane, QLabel* label, QTreeWidget* tree, QTreeView* songs, QHBoxLayout* buttons) {
  // Index 1 is the song list; giving only it a stretch factor makes extra width go to the songs
  // rather than the tree.
  auto* const lists = new QSplitter(Qt::Horizontal, &pane);
  lists->addWidget(tree);
  lists->addWidget(songs);
  lists->setStretchFactor(1, 3);
  // The stretch after the buttons keeps them packed at the left.
  buttons->addStretch();
  auto* const layout = new QVBoxLayout(&pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  // Stretch 1 lets the splitter take all extra height, so the label and the button row keep their
  // natural size.
  layout->addWidget(lists, 1);
  layout->addLayout(buttons);
}

}  // namespace

// The order matters: BuildSortingBox must create SortView before the category tree is bound to it,
// and ConnectHandlers must run after every widget pointer is set. The icon is ready before
// StartUpViews adds any collection node.
TMyColTab::TMyColTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("MyColTabSheet");
  auto* const splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(BuildSortingBox());
  splitter->addWidget(BuildCollections());
  splitter->setChildrenCollapsible(false);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
  collectionIcon_ = style()->standardIcon(QStyle::SP_DirIcon);
  categories_ = std::make_unique<TCategoryTree>(*SortView, shared_.session);
  ConnectHandlers();
}

TMyColTab::~TMyColTab() = default;

// The view lists rows only in model order and its headers ignore clicks. This matters because a
// row number is read back as a position in the shown id group (ColStringsRecord, RecordAt).
QTreeView* TMyColTab::SongList(QWidget* parent, const char* name, const QString& accessibleName,
                               TSongListModel& model) {
  QTreeView* const view = Named<QTreeView>(parent, name, accessibleName);
  view->setModel(&model);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  UseStyleRowHeight(*view);
  view->setAllColumnsShowFocus(true);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setSectionsClickable(false);
  return view;
}

// Sets the sorting-box member pointers that ConnectHandlers and the button helpers use afterwards;
// the pane is moved into the splitter by the constructor.
QWidget* TMyColTab::BuildSortingBox() {
  auto* const pane = new QWidget(this);
  SortLabel = Captioned<QLabel>(pane, "SortLabel", "Sorting Box");
  SortView = Named<QTreeWidget>(pane, "SortView", "Categories");
  SortView->setHeaderHidden(true);
  UseStyleRowHeight(*SortView);
  SortStrings = SongList(pane, "SortStrings", "Songs of the chosen category", SortSongs);
  SortAddB = Captioned<QPushButton>(pane, "SortAddB", "Add To Collection");
  SortTagB = Captioned<QPushButton>(pane, "SortTagB", "TAG");
  SortSendToPcB = Captioned<QPushButton>(pane, "SortSendToPcB", "Send To Pc");
  SortDelB = Captioned<QPushButton>(pane, "SortDelB", "Delete");
  SortSearchB = Captioned<QPushButton>(pane, "SortSearchB", "Search for");

  auto* const buttons = new QHBoxLayout;
  for (QPushButton* button : {SortAddB, SortTagB, SortSendToPcB, SortDelB, SortSearchB}) buttons->addWidget(button);
  LayOutPane(*pane, SortLabel, SortView, SortStrings, buttons);
  return pane;
}

// Collection captions are edited in place. The delegate asks LstViewEditing whether an editor may
// open, and it hands the entered text to LstViewEdited.
QWidget* TMyColTab::BuildCollections() {
  auto* const pane = new QWidget(this);
  LstLabel = Captioned<QLabel>(pane, "LstLabel", "My Collections");
  LstView = Named<QTreeWidget>(pane, "LstView", "Collections");
  LstView->setHeaderHidden(true);
  LstView->setRootIsDecorated(false);
  // Editing starts with the platform's edit key or a click on an already selected node.
  LstView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  LstView->setItemDelegate(new TCaptionEditDelegate([this](int position) { return LstViewEditing(position); },
                                                    [this](int position, const QString& text) {
                                                      LstViewEdited(position, text);
                                                    },
                                                    LstView));
  ColStrings = SongList(pane, "ColStrings", "Songs of the chosen collection", CollectionSongs);
  LstAddB = Captioned<QPushButton>(pane, "LstAddB", "Add");
  LstDelB = Captioned<QPushButton>(pane, "LstDelB", "Delete");
  LstRenameB = Captioned<QPushButton>(pane, "LstRenameB", "Rename");
  ColRemoveB = Captioned<QPushButton>(pane, "ColRemoveB", "Remove");
  ColRemoveCheckBox = Captioned<QCheckBox>(pane, "ColRemoveCheckBox", "Also delete from VudiDor ");
  ColTagB = Captioned<QPushButton>(pane, "ColTagB", "TAG");
  ColSendToPcB = Captioned<QPushButton>(pane, "ColSendToPcB", "Send To Pc");

  auto* const buttons = new QHBoxLayout;
  for (QPushButton* button : {LstAddB, LstDelB, LstRenameB}) buttons->addWidget(button);
  // The gap separates the collection-list commands from the commands on the collection's songs.
  buttons->addSpacing(24);
  for (QWidget* widget : std::initializer_list<QWidget*>{ColRemoveB, ColRemoveCheckBox, ColTagB, ColSendToPcB}) {
    buttons->addWidget(widget);
  }
  LayOutPane(*pane, LstLabel, LstView, ColStrings, buttons);
  return pane;
}

// Called with the message table and the player's year flag. The flag changes the number of
// columns, so both models get new captions and both views are refitted together.
void TMyColTab::SetColumns(const TMsgStringList& table, bool yearField) {
  SortSongs.SetColumns(ColumnCaptions(table, "SS_", yearField));
  CollectionSongs.SetColumns(ColumnCaptions(table, "CS_", yearField));
  FitColumns(*SortStrings, yearField);
  FitColumns(*ColStrings, yearField);
}

// Both clicks and selection changes of a song list go to the same handler, so selecting rows with
// the keyboard updates the buttons too.
void TMyColTab::ConnectHandlers() {
  ConnectGuarded(SortAddB, &QPushButton::clicked, this, [this] { SortAddBClick(); });
  ConnectGuarded(SortTagB, &QPushButton::clicked, this, [this] { SortTagBClick(); });
  ConnectGuarded(SortDelB, &QPushButton::clicked, this, [this] { SortDelBClick(); });
  ConnectGuarded(SortSearchB, &QPushButton::clicked, this, [this] { SortSearchBClick(); });
  ConnectGuarded(ColRemoveB, &QPushButton::clicked, this, [this] { ColRemoveBClick(); });
  ConnectGuarded(ColTagB, &QPushButton::clicked, this, [this] { ColTagBClick(); });
  ConnectGuarded(SortSendToPcB, &QPushButton::clicked, this, [this] { SortSendToPcBClick(); });
  ConnectGuarded(ColSendToPcB, &QPushButton::clicked, this, [this] { ColSendToPcBClick(); });
  ConnectGuarded(SortView, &QTreeWidget::itemClicked, this, [this] { SortViewClick(); });
  ConnectGuarded(SortView, &QTreeWidget::itemSelectionChanged, this, [this] { SortViewChange(); });
  // Connected by hand because the handler needs the expanded node, which ConnectGuarded's lambdas
  // do not take; it is still wrapped in Guarded.
  connect(SortView, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* node) { Guarded([this, node] { SortViewExpanding(node); }); });
  ConnectGuarded(SortStrings, &QTreeView::clicked, this, [this] { SortStringsClick(); });
  ConnectGuarded(SortStrings, &QTreeView::doubleClicked, this, [this] { PlayMusic(*SortStrings); });
  ConnectGuarded(SortStrings->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                 [this] { SortStringsClick(); });
  ConnectGuarded(LstView, &QTreeWidget::itemClicked, this, [this] { LstViewClick(); });
  ConnectGuarded(LstView, &QTreeWidget::itemSelectionChanged, this, [this] { LstViewChange(); });
  ConnectGuarded(LstAddB, &QPushButton::clicked, this, [this] { LstAddBClick(); });
  ConnectGuarded(LstDelB, &QPushButton::clicked, this, [this] { LstDelBClick(); });
  ConnectGuarded(LstRenameB, &QPushButton::clicked, this, [this] { LstRenameBClick(); });
  ConnectGuarded(ColStrings, &QTreeView::clicked, this, [this] { ColStringsClick(); });
  ConnectGuarded(ColStrings, &QTreeView::doubleClicked, this, [this] { PlayMusic(*ColStrings); });
  ConnectGuarded(ColStrings->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                 [this] { ColStringsClick(); });
}

// Null when no player is connected; Songs() and ListOf() pass that null on instead of
// dereferencing it.
TZqDev* TMyColTab::Device() const { return shared_.session.Device(); }

TZqDbM* TMyColTab::Songs() const { return Device() != nullptr ? Device()->GetDbM() : nullptr; }

const TZqLDB* TMyColTab::ListOf(TListKind kind) const { return Songs() != nullptr ? Songs()->GetList(kind) : nullptr; }

// Handlers call this before and again after a modal dialog, because the player can disappear while
// the dialog is open.
bool TMyColTab::PlayerGone() { return !shared_.form.CheckDevice(); }

// True only when the save reports the player gone; callers then return without touching the view,
// so the screen keeps its state from before the change.
bool TMyColTab::SaveOrPlayerGone(const std::function<bool()>& save) {
  return shared_.form.SavePlayerFiles(save) == TMainWindow::TSaved::PlayerGone;
}

// The language is applied before FormShow so the dialog opens with its captions set; callers read
// the dialog's own accepted flag rather than the returned code.
template <class Dialog>
int TMyColTab::RunDialog(Dialog& dialog) {
  ApplyToDialog(shared_.session.Languages(), dialog);
  dialog.FormShow();
  return shared_.prompts.Exec(dialog);
}

// Dereferences Device() unchecked, so it needs a connected player. The player's song limit serves
// both as the window of named category nodes and as the number of captioned collections.
void TMyColTab::StartUpViews() {
  VisibleNodeLimit = Device()->GetValues().songLimit;
  CollectionLimit = VisibleNodeLimit;
  UpdateLstView();
}

// Collections.

QTreeWidgetItem* TMyColTab::AddCollectionNode(const std::string& caption) {
  // Marking the node editable only lets the delegate be asked; LstViewEditing still decides per
  // collection.
  auto* const node = new QTreeWidgetItem(LstView, {FromAnsi(caption)});
  node->setIcon(0, collectionIcon_);
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  return node;
}

// Fills the list only when it is empty, so repeated calls cost nothing. Positions at or past
// CollectionLimit get an empty caption: with a limit of 3 and 5 collections, positions 3 and 4
// show blank.
void TMyColTab::UpdateLstView() {
  const TZqLst* const names = Songs() != nullptr ? Songs()->GetCollectionList() : nullptr;
  if (names == nullptr || LstView->topLevelItemCount() > 0) return;
  const int count = ShownCollectionCount(*Device());
  for (int position = 0; position < count; ++position) {
    AddCollectionNode(position < CollectionLimit ? names->GetName(CollectionGroupIndex(Device(), position))
                                                 : std::string());
  }
}

// Returns the new group, or -1 after warning. The node is appended last, which
// SelectLastCollection relies on.
int TMyColTab::AddCollection(const std::string& name) {
  const int group = Songs() != nullptr ? Songs()->AddCollection(name) : -1;
  if (group < 0) {
    ShowNotice(shared_.session.Text("MSG_SAVING_FAIL"), platform::kMbOk | platform::kMbIconWarning);
    return -1;
  }
  AddCollectionNode(name);
  return group;
}

void TMyColTab::SelectLastCollection() { LstView->setCurrentItem(LstView->topLevelItem(LstView->topLevelItemCount() - 1)); }

// Collection nodes are only top-level items, so the top-level index is the collection position.
int TMyColTab::SelectedCollectionPosition() const {
  QTreeWidgetItem* const node = SelectedItem(*LstView);
  return node != nullptr ? LstView->indexOfTopLevelItem(node) : -1;
}

int TMyColTab::SelectedGroupIndex() const {
  const int position = SelectedCollectionPosition();
  return position >= 0 ? CollectionGroupIndex(Device(), position) : -1;
}

void TMyColTab::SetSortButtons(bool enabled) {
  for (QPushButton* button : {SortAddB, SortTagB, SortSendToPcB, SortDelB}) button->setEnabled(enabled);
}

void TMyColTab::SetCollectionButtons(bool enabled) {
  for (QPushButton* button : {ColRemoveB, ColTagB, ColSendToPcB}) button->setEnabled(enabled);
}

void TMyColTab::SetListButtons(bool enabled) {
  for (QPushButton* button : {LstAddB, LstDelB, LstRenameB}) button->setEnabled(enabled);
}

void TMyColTab::OnlyLstAddB() {
  SetListButtons(false);
  LstAddB->setEnabled(true);
}

// Rename and delete apply only to user collections; Add stays enabled with or without a selection.
void TMyColTab::ListButtonsForSelection() {
  SetListButtons(IsUserCollection(SelectedGroupIndex()));
  SetSortButtons(false);
  SetCollectionButtons(false);
  LstAddB->setEnabled(true);
}

// The first click after the tab is shown runs the change handler once, because the selection may
// be left over from before and then raises no selection signal; hiding the tab resets the flag.
void TMyColTab::LstViewClick() {
  if (!LstViewVisited) {
    LstViewVisited = true;
    LstViewChange();
  }
  ListButtonsForSelection();
}

void TMyColTab::LstViewChange() {
  RefreshColStrings();
  ListButtonsForSelection();
}

// 0 when the collection list or the group is missing, so callers can list an empty collection
// without checks.
int TMyColTab::CollectionIdCount(int group) const {
  const TZqLDB* const collections = ListOf(TListKind::kMyCol);
  const TIdGroup* const ids = collections != nullptr ? collections->GetGroup(group) : nullptr;
  return ids != nullptr ? ids->GetIdCount() : 0;
}

// The group is stored so that rows are resolved against the collection listed now, even if the
// selection moves before a row is read.
void TMyColTab::RefreshColStrings() {
  ColStrings->clearSelection();
  listedGroup_ = SelectedGroupIndex();
  CollectionSongs.SetRows(CollectionIdCount(listedGroup_), [this](int row) { return ColStringsData(row); });
}

int TMyColTab::ColStringsRecord(int row) const {
  const TZqLDB* const collections = ListOf(TListKind::kMyCol);
  return collections != nullptr ? collections->GetId(listedGroup_, row) : -1;
}

std::vector<std::string> TMyColTab::ColStringsData(int row) const {
  if (Device() == nullptr) return {};
  return SongRowTexts(*Device(), ColStringsRecord(row));
}

// The list that was double-clicked decides which lookup turns the current row into a record.
void TMyColTab::PlayMusic(const QTreeView& list) {
  const int row = list.currentIndex().row();
  if (row < 0 || Device() == nullptr) return;
  PlaySongRecord(*Device(), &list == SortStrings ? SortStringsRecord(row) : ColStringsRecord(row));
}

// Remove and Send need a non-empty collection and a selection, and Tag needs exactly one row.
// Example: with 3 rows selected, Remove and Send are enabled and Tag is off.
void TMyColTab::ColStringsClick() {
  SetSortButtons(false);
  const int selected = static_cast<int>(ColStrings->selectionModel()->selectedRows().size());
  SetCollectionButtons(CollectionIdCount(SelectedGroupIndex()) > 0 && selected > 0);
  ColTagB->setEnabled(ColTagB->isEnabled() && selected == 1);
  OnlyLstAddB();
}

bool TMyColTab::LstViewEditing(int position) const { return IsUserCollection(CollectionGroupIndex(Device(), position)); }

// The text is converted and cut to 64 bytes, renamed in memory, and the names are saved. Only
// after that does the node show the cut name, so the caption matches what is stored.
void TMyColTab::LstViewEdited(int position, const QString& text) {
  const int group = CollectionGroupIndex(Device(), position);
  QTreeWidgetItem* const node = LstView->topLevelItem(position);
  if (!IsUserCollection(group) || node == nullptr || PlayerGone()) return;
  const std::string name = platform::codepage::cut(ToAnsi(text), kCaptionBytes);
  TZqDbM* const songs = Songs();
  songs->RenameCollection(group, name);
  if (SaveOrPlayerGone([songs] { return songs->SaveCollectionNames(); })) return;
  node->setText(0, FromAnsi(name));
  OnlyLstAddB();
}

// Songs() is dereferenced only after PlayerGone() has confirmed the player. The name from the
// dialog is cut to 63 bytes before the collection is made.
void TMyColTab::LstAddBClick() {
  if (PlayerGone() || Songs()->GetCollectionList() == nullptr) return;
  TLstNameForm dialog(window(), *Songs()->GetCollectionList(), std::string());
  RunDialog(dialog);
  if (!dialog.Accepted || PlayerGone()) return;
  if (AddCollection(platform::codepage::cut(dialog.Name(), kNewNameBytes)) < 0) return;
  SelectLastCollection();
}

// Deletes in memory, saves, and only then removes the node. Removing the node moves the later
// collections up one position.
void TMyColTab::LstDelBClick() {
  const int position = SelectedCollectionPosition();
  const int group = CollectionGroupIndex(Device(), position);
  if (!IsUserCollection(group) || PlayerGone()) return;
  TZqDbM* const songs = Songs();
  if (ListOf(TListKind::kMyCol) == nullptr || songs->GetCollectionList() == nullptr) return;
  songs->DeleteCollection(group);
  if (SaveOrPlayerGone([songs] {
        // The groups are saved into a local first, so the names are still saved when the group
        // save fails, which `&&` alone would skip.
        const bool groupsSaved = songs->SaveCollectionGroups();
        return songs->SaveCollectionNames() && groupsSaved;
      })) {
    return;
  }
  delete LstView->takeTopLevelItem(position);
  OnlyLstAddB();
  RefreshColStrings();
}

// The dialog starts from the stored name. The node gets the dialog's name only after the save
// succeeds.
void TMyColTab::LstRenameBClick() {
  const int position = SelectedCollectionPosition();
  const int group = CollectionGroupIndex(Device(), position);
  if (!IsUserCollection(group) || PlayerGone()) return;
  const TZqLst* const names = Songs()->GetCollectionList();
  if (names == nullptr) return;
  TLstNameForm dialog(window(), *names, names->GetName(group));
  RunDialog(dialog);
  if (!dialog.Accepted || PlayerGone()) return;
  TZqDbM* const songs = Songs();
  songs->RenameCollection(group, dialog.Name());
  if (SaveOrPlayerGone([songs] { return songs->SaveCollectionNames(); })) return;
  LstView->topLevelItem(position)->setText(0, FromAnsi(dialog.Name()));
  OnlyLstAddB();
}

// Categories.

void TMyColTab::UpdateSortView() { categories_->Update(); }

// Also empties the song list; a count of 0 needs no row callback.
void TMyColTab::ClearSortView() {
  categories_->Clear();
  SortSongs.SetRows(0, nullptr);
}

QTreeWidgetItem* TMyColTab::SelectedSortNode() const { return categories_->SelectedNode(); }

// A category number from 1 to 8, or -1 without a selection; compared against CategoryNumber(kDvr)
// by the button handlers.
int TMyColTab::SortViewRootIdxToLddbIdx() const { return categories_->SelectedCategoryNumber(); }

// Stores the listed node's position so later row lookups use it rather than the current selection.
void TMyColTab::RefreshSortStrings() {
  listedSortPosition_ = categories_->SelectedPosition();
  SortSongs.SetRows(listedSortPosition_ ? categories_->IdCount(*listedSortPosition_) : 0,
                    [this](int row) { return SortStringsData(row); });
}

int TMyColTab::SortStringsRecord(int row) const {
  return listedSortPosition_ ? categories_->RecordAt(*listedSortPosition_, row) : -1;
}

std::vector<std::string> TMyColTab::SortStringsData(int row) const {
  if (Device() == nullptr) return {};
  return SongRowTexts(*Device(), SortStringsRecord(row));
}

// Names at most twice VisibleNodeLimit children from the first. Example: a limit of 100 and 350
// children name children 0 to 199.
void TMyColTab::SortViewExpanding(QTreeWidgetItem* node) {
  if (node == nullptr) return;
  const TWaitCursor waiting;
  categories_->NameChildren(*node, 0, std::min(node->childCount(), 2 * VisibleNodeLimit));
}

// Names a window of siblings around the chosen node. Example: a limit of 100 and index 250 names
// children 150 to 349; index 40 starts at 0 and names 0 to 199.
void TMyColTab::SortViewChange() {
  QTreeWidgetItem* const node = SelectedSortNode();
  if (node != nullptr && node->parent() != nullptr) {
    const int index = node->parent()->indexOfChild(node);
    categories_->NameChildren(*node->parent(), index >= VisibleNodeLimit ? index - VisibleNodeLimit : 0, 2 * VisibleNodeLimit);
  }
  RefreshSortStrings();
  SortStrings->clearSelection();
}

// Add is enabled only when collections exist, a category node is chosen that is not the DVR
// category, and song rows are selected in a non-empty list.
void TMyColTab::SortViewClick() {
  if (!SortViewVisited) {
    SortViewVisited = true;
    SortViewChange();
  }
  SetSortButtons(false);
  if (LstView->topLevelItemCount() > 0 && SelectedSortNode() != nullptr &&
      SortViewRootIdxToLddbIdx() != TCategoryTree::CategoryNumber(TListKind::kDvr)) {
    SortAddB->setEnabled(SortStrings->selectionModel()->hasSelection() && SortSongs.rowCount() > 0);
  }
  SetCollectionButtons(false);
  OnlyLstAddB();
}

// Every song command needs a selection and a non-empty song database and list; Tag needs exactly
// one row. In the DVR category, Tag and Add are always off.
void TMyColTab::SortStringsClick() {
  const int selected = static_cast<int>(SortStrings->selectionModel()->selectedRows().size());
  const TZqGDb* const songDb = Device() != nullptr ? SongDbOf(*Device()) : nullptr;
  const bool songs = selected > 0 && songDb != nullptr && songDb->GetRecordCount() > 0 && SortSongs.rowCount() > 0;
  SetSortButtons(songs);
  SortTagB->setEnabled(songs && selected == 1);
  if (SortViewRootIdxToLddbIdx() == TCategoryTree::CategoryNumber(TListKind::kDvr)) {
    SortTagB->setEnabled(false);
    SortAddB->setEnabled(false);
  }
  SetCollectionButtons(false);
  OnlyLstAddB();
}

void TMyColTab::ResetButtons() {
  SetSortButtons(false);
  SortAddB->setEnabled(LstView->topLevelItemCount() > 0 && SelectedCollectionPosition() >= 0);
  SetCollectionButtons(false);
  OnlyLstAddB();
}

// Does nothing once the session reports StartupEnded. Without a ready database it hands over to
// DatabaseCrashed. Otherwise it rebuilds the category tree after both lists are refreshed. When a
// node below a root is chosen, it names that node's category levels again and refreshes the songs,
// because the rebuild may change them.
void TMyColTab::MyColTabSheetShow() {
  if (shared_.session.StartupEnded()) return;
  if (Songs() == nullptr || !Songs()->IsReady()) {
    shared_.form.DatabaseCrashed();
    return;
  }
  ResetButtons();
  RefreshSortStrings();
  RefreshColStrings();
  SortView->collapseAll();
  LstView->collapseAll();
  UpdateSortView();
  const QTreeWidgetItem* const node = SelectedSortNode();
  if (node != nullptr && node->parent() != nullptr) {
    categories_->RecaptionFirstLevels({TListKind::kArtist, TListKind::kAlbum, TListKind::kGenre, TListKind::kYear, TListKind::kDvr});
    RefreshSortStrings();
  }
  UpdateLstView();
}

// Clearing the flags makes the first click after the next show run the change handlers again.
void TMyColTab::MyColTabSheetHide() {
  SortViewVisited = false;
  LstViewVisited = false;
}

// Spontaneous show events come from the window system, such as restoring the window; the tab is
// set up only when the application itself shows it.
void TMyColTab::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) Guarded([this] { MyColTabSheetShow(); });
}

void TMyColTab::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) MyColTabSheetHide();
}

// Song commands.

std::vector<int> TMyColTab::SelectedRows(const QTreeView& list) const {
  std::vector<int> rows;
  for (const QModelIndex& index : list.selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  const std::size_t limit = Songs() != nullptr ? Songs()->GetSongLimit() : 0;
  if (rows.size() > limit) rows.resize(limit);
  return rows;
}

// Uses the position selected now, read fresh from the tree, rather than the stored listed
// position.
std::vector<int> TMyColTab::SelectedSortRecords() const {
  std::vector<int> records;
  const std::optional<TCategoryPosition> position = categories_->SelectedPosition();
  if (!position) return records;
  for (const int row : SelectedRows(*SortStrings)) records.push_back(categories_->RecordAt(*position, row));
  return records;
}

std::vector<int> TMyColTab::SelectedCollectionRecords(int group) const {
  std::vector<int> records;
  const TZqLDB* const collections = ListOf(TListKind::kMyCol);
  if (collections == nullptr) return records;
  for (const int row : SelectedRows(*ColStrings)) records.push_back(collections->GetId(group, row));
  return records;
}

void TMyColTab::SortAddBForSelection() {
  SetSortButtons(false);
  SortAddB->setEnabled(LstView->topLevelItemCount() > 0 && SelectedSortNode() != nullptr);
}

// The dialog picks the target collection. A false result from AddIdsToCollection marks the
// collection as full, but what was added is still saved, and the warning follows only after the
// save.
void TMyColTab::SortAddBClick() {
  if (PlayerGone()) return;
  const std::vector<int> rows = SelectedRows(*SortStrings);
  if (rows.empty() || rows.front() >= Songs()->GetSongDb()->GetRecordCount()) return;
  const std::vector<int> records = SelectedSortRecords();
  TListsForm dialog(window(), *this);
  dialog.SetNoButtonVisible(false);
  RunDialog(dialog);
  const int position = dialog.SelectedPosition();
  const int group = CollectionGroupIndex(Device(), position);
  if (!dialog.Accepted || group < 0 || ListOf(TListKind::kMyCol) == nullptr || PlayerGone()) return;
  TZqDbM* const songs = Songs();
  const bool full = !songs->AddIdsToCollection(group, records);
  if (SaveOrPlayerGone([songs] { return songs->SaveCollectionGroups(); })) return;
  LstView->setCurrentItem(LstView->topLevelItem(position));
  RefreshColStrings();
  if (full) ShowNotice(shared_.session.Text("MSG_SAVING_FAIL"), platform::kMbOk | platform::kMbIconWarning);
}

// Rebuilds the category counts and lists, and refreshes the collection songs only if one is
// selected. A warning follows if some files stayed.
void TMyColTab::AfterSongsDeleted(bool allFilesDeleted) {
  UpdateSortView();
  RefreshSortStrings();
  if (SelectedCollectionPosition() >= 0) RefreshColStrings();
  if (!allFilesDeleted) ShowNotice(shared_.session.Text("MSG_DEL_FAIL"), platform::kMbOk | platform::kMbIconWarning);
}

// Without a chosen category node the number is -1 and nothing is deleted.
void TMyColTab::SortDelBClick() {
  if (PlayerGone() || SortViewRootIdxToLddbIdx() < 0) return;
  SortAddBForSelection();
  const bool allFilesDeleted = DeleteSongs(*Songs(), *Device(), SelectedSortRecords());
  if (shared_.form.SaveSongDatabases() == TMainWindow::TSaved::PlayerGone) return;
  SortAddB->setEnabled(false);
  AfterSongsDeleted(allFilesDeleted);
}

// The check box chooses between deleting the songs from the player, which also changes the
// category tree, and only taking them out of this collection.
void TMyColTab::ColRemoveBClick() {
  const int group = SelectedGroupIndex();
  if (PlayerGone() || group < 0) return;
  SetCollectionButtons(false);
  const std::vector<int> records = SelectedCollectionRecords(group);
  if (ColRemoveCheckBox->isChecked()) {
    const bool allFilesDeleted = DeleteSongs(*Songs(), *Device(), records);
    if (shared_.form.SaveSongDatabases() == TMainWindow::TSaved::PlayerGone) return;
    if (SelectedSortNode() != nullptr && SelectedSortNode()->parent() != nullptr) {
      categories_->RecaptionFirstLevels({TListKind::kArtist, TListKind::kAlbum, TListKind::kGenre, TListKind::kDvr});
    }
    AfterSongsDeleted(allFilesDeleted);
  } else {
    TZqDbM* const songs = Songs();
    songs->RemoveIdsFromCollection(group, records);
    if (SaveOrPlayerGone([songs] { return songs->SaveCollectionGroups(); })) return;
  }
  RefreshColStrings();
}

// The shown tags are kept apart from the edited copy so WriteSongTags can compare the two. On
// failure the message names the long form of the file path when the platform gives one. After
// success the record is filed again so the lists see the new tags.
bool TMyColTab::EditTags(int record, bool collectionCommand) {
  const TId3Info shown = SongTagInfo(*Device(), record);
  TId3Info edited = shown;
  bool accepted = false;
  TId3Form dialog(window(), edited, Device()->HasFlag(kProfileYearField), true, &accepted);
  RunDialog(dialog);
  if (!accepted || PlayerGone()) return false;
  if (!WriteSongTags(*Device(), record, shown, edited,
                     collectionCommand ? TTagCommand::kCollection : TTagCommand::kSortingBox,
                     shared_.session.TagReaders())) {
    const std::string path = SongFilePath(*Device(), record);
    std::string text;
    shared_.session.MsgTable().GetTextStr("MSG_FILE_ERROR", platform::longPath(path).value_or(path), text);
    ShowNotice(text, platform::kMbOk | platform::kMbIconWarning);
    return false;
  }
  Songs()->RefileRecord(record);
  return true;
}

// Only the first selected row is edited, even with several rows selected.
void TMyColTab::SortTagBClick() {
  const std::optional<TCategoryPosition> position = categories_->SelectedPosition();
  if (PlayerGone() || !position) return;
  const std::vector<int> rows = SelectedRows(*SortStrings);
  const int record = rows.empty() ? -1 : categories_->RecordAt(*position, rows.front());
  if (record < 0) return;
  SortAddBForSelection();
  if (!EditTags(record, false)) return;
  UpdateSortView();
  RefreshSortStrings();
  if (SelectedCollectionPosition() >= 0) RefreshColStrings();
  SortAddBForSelection();
}

// Recaptions the chosen category's levels only when a node below a root is selected, because
// edited tags can rename group nodes.
void TMyColTab::ColTagBClick() {
  const int group = SelectedGroupIndex();
  if (PlayerGone() || group < 0) return;
  const std::vector<int> records = SelectedCollectionRecords(group);
  if (records.empty() || records.front() < 0 || !EditTags(records.front(), true)) return;
  UpdateSortView();
  const QTreeWidgetItem* const node = SelectedSortNode();
  if (node != nullptr && node->parent() != nullptr) {
    categories_->RecaptionFirstLevels({TListKind::kArtist, TListKind::kAlbum, TListKind::kGenre, TListKind::kDvr});
  }
  RefreshColStrings();
  if (node != nullptr) RefreshSortStrings();
}

// The same tag dialog collects the search criteria. Results are capped at the song limit. The
// search root is made by rebuilding the tree if it does not exist yet, and it is selected so its
// songs are listed.
void TMyColTab::SortSearchBClick() {
  if (PlayerGone()) return;
  SortAddBForSelection();
  TId3Info criteria;
  bool accepted = false;
  TId3Form dialog(window(), criteria, false, false, &accepted);
  RunDialog(dialog);
  if (!accepted || ListOf(TListKind::kSearchResult) == nullptr) return;
  Songs()->SetSearchResults(Songs()->GetSongDb()->Search(criteria, Songs()->GetSongLimit()));
  if (categories_->Root(TListKind::kSearchResult) == nullptr) UpdateSortView();
  SortView->setCurrentItem(categories_->Root(TListKind::kSearchResult));
  RefreshSortStrings();
  SetSortButtons(SortStrings->selectionModel()->hasSelection());
}

// Records without a file path are skipped. Several names are each followed by ";" in the chooser's
// file name: names a and b give "a;b;", while a single name stays bare. The chosen folder is
// joined with every shown name to make the targets.
void TMyColTab::SendToPc(const std::vector<int>& records) {
  std::vector<std::string> sources;
  std::vector<std::string> names;
  for (const int record : records) {
    const std::string source = SongFilePath(*Device(), record);
    if (source.empty()) continue;
    sources.push_back(source);
    names.push_back(TZqDev::StripDupName(ShownFileName(source)));
  }
  if (sources.empty()) return;
  TFileChooser& chooser = shared_.form.Chooser(TMainWindow::TChooser::BackToPc);
  chooser.FileName.clear();
  for (const std::string& name : names) chooser.FileName += names.size() == 1 ? name : name + ";";
  if (!shared_.prompts.Execute(chooser) || chooser.FileName.empty()) return;
  const std::string folder = WithTrailingBackslash(FolderOf(chooser.FileName));
  std::vector<std::string> targets;
  for (const std::string& name : names) targets.push_back(folder + name);
  TProgressForm dialog(window(), static_cast<int>(sources.size()), targets, sources, false);
  RunDialog(dialog);
}

// Buttons are reset before the transfer, leaving only Add, which needs a collection to exist.
void TMyColTab::SortSendToPcBClick() {
  if (PlayerGone()) return;
  const std::vector<int> records = SelectedSortRecords();
  SetSortButtons(false);
  SortAddB->setEnabled(LstView->topLevelItemCount() > 0);
  SendToPc(records);
}

// The collection buttons are turned off only after the transfer dialog returns.
void TMyColTab::ColSendToPcBClick() {
  const int group = SelectedGroupIndex();
  if (PlayerGone() || group < 0) return;
  SendToPc(SelectedCollectionRecords(group));
  SetCollectionButtons(false);
}
