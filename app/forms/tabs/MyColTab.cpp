#include "app/forms/tabs/MyColTab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/core/AnsiText.h"
#include "app/core/MsgStringList.h"
#include "app/forms/widgets/Named.h"

namespace {

// The column keys in order after the prefix; the year only with the year field.
std::vector<std::string> ColumnCaptions(const TMsgStringList& table, const std::string& prefix, bool yearField) {
  std::vector<std::string> captions;
  for (const char* key : {"TITLE", "ARTIST", "ALBUM", "GENRE", "YEAR", "FILENAME"}) {
    if (std::string(key) == "YEAR" && !yearField) continue;
    captions.push_back(table.Text(prefix + key));
  }
  return captions;
}

// Each column as wide as its caption, so a long list is never measured.
void FitColumnsToCaptions(QTreeView& view) {
  QHeaderView* const header = view.header();
  for (int i = 0; i < header->count(); ++i) header->resizeSection(i, header->sectionSizeHint(i) + 24);
}

// A pane of the tab: its label above the tree beside the song list, its
// buttons below.
void LayOutPane(QWidget& pane, QLabel* label, QTreeWidget* tree, QTreeView* songs, QHBoxLayout* buttons) {
  auto* const lists = new QSplitter(Qt::Horizontal, &pane);
  lists->addWidget(tree);
  lists->addWidget(songs);
  lists->setStretchFactor(1, 3);
  buttons->addStretch();
  auto* const layout = new QVBoxLayout(&pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(lists, 1);
  layout->addLayout(buttons);
}

}  // namespace

TMyColTab::TMyColTab(const TMainShared& shared, QWidget* parent) : QWidget(parent), shared_(shared) {
  setObjectName("MyColTabSheet");
  auto* const splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(BuildSortingBox());
  splitter->addWidget(BuildCollections());
  splitter->setChildrenCollapsible(false);
  auto* const layout = new QVBoxLayout(this);
  layout->addWidget(splitter);
}

QTreeView* TMyColTab::SongList(QWidget* parent, const char* name, const QString& accessibleName,
                               TSongListModel& model) {
  QTreeView* const view = Named<QTreeView>(parent, name, accessibleName);
  view->setModel(&model);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setSectionsClickable(false);
  return view;
}

QWidget* TMyColTab::BuildSortingBox() {
  auto* const pane = new QWidget(this);
  SortLabel = Captioned<QLabel>(pane, "SortLabel", "Sorting Box");
  SortView = Named<QTreeWidget>(pane, "SortView", "Categories");
  SortView->setHeaderHidden(true);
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

QWidget* TMyColTab::BuildCollections() {
  auto* const pane = new QWidget(this);
  LstLabel = Captioned<QLabel>(pane, "LstLabel", "My Collections");
  LstView = Named<QTreeWidget>(pane, "LstView", "Collections");
  LstView->setHeaderHidden(true);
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
  buttons->addSpacing(24);
  for (QWidget* widget : std::initializer_list<QWidget*>{ColRemoveB, ColRemoveCheckBox, ColTagB, ColSendToPcB}) {
    buttons->addWidget(widget);
  }
  LayOutPane(*pane, LstLabel, LstView, ColStrings, buttons);
  return pane;
}

void TMyColTab::SetColumns(const TMsgStringList& table, bool yearField) {
  SortSongs.SetColumns(ColumnCaptions(table, "SS_", yearField));
  CollectionSongs.SetColumns(ColumnCaptions(table, "CS_", yearField));
  FitColumnsToCaptions(*SortStrings);
  FitColumnsToCaptions(*ColStrings);
}
