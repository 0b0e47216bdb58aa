// The My Collections tab's views on a simulated player whose database was
// rebuilt from its tracks: the category tree, the song lists and the
// button states that follow the selections.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QCoreApplication>

#include "app/core/AnsiText.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/UserInput.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"

namespace {

using apptest::AppMachine;
using apptest::MainWindowRun;
using Texts = std::vector<std::string>;

// Builds the tags for one track: every tag value comes from the arguments except the fixed "1"
// placed between genre and year. The optional second part of TrackTags is left empty.
sim::TrackTags Tags(const char* title, const char* artist, const char* album, const char* genre, const char* year) {
  sim::TagValues values{title, artist, album, genre, "1", year};
  return sim::TrackTags{values, std::nullopt};
}

// Reads column 0 of the top-level items when parent is null, and of parent's direct children
// otherwise, each converted with ToAnsi. It goes one level deep only. Captions(*tab.SortView)
// therefore gives the root names, and never the artists under them.
Texts Captions(const QTreeWidget& tree, const QTreeWidgetItem* parent = nullptr) {
  Texts captions;
  const int count = parent != nullptr ? parent->childCount() : tree.topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    captions.push_back(ToAnsi((parent != nullptr ? parent->child(i) : tree.topLevelItem(i))->text(0)));
  }
  return captions;
}

// Returns the display text of every column of one model row. A row past the end gives an invalid
// index, whose data() is an empty QVariant, so each column reads as an empty string.
Texts Row(const QTreeView& view, int row) {
  Texts texts;
  for (int column = 0; column < view.model()->columnCount(); ++column) {
    texts.push_back(ToAnsi(view.model()->index(row, column).data().toString()));
  }
  return texts;
}

// Clears first, so that rows picked in an earlier call do not linger. It then selects the first
// count rows across all columns, and a count of 0 leaves nothing selected. The selection goes
// straight through the selection model, so no click handler runs, and callers invoke it
// themselves.
void SelectRows(QTreeView& view, int count) {
  view.clearSelection();
  for (int row = 0; row < count; ++row) {
    view.selectionModel()->select(view.model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// A player with two artists, a song whose name is already an 8.3 name, a
// voice recording and a user collection holding the second song.
void MakePlayer(AppMachine& app, std::uint8_t flags) {
  sim::ProfileOptions profile;
  profile.flags = flags;
  sim::Machine& machine = app.machine();
  // The profile flags passed in decide which optional category the tab shows; the test below ties
  // 0x10 to a Year root and a year column.
  machine.addPlayer('F', profile);
  machine.addTrack('F', "MYMUSIC\\ZQ", "Morning Light.mp3", Tags("Morning Light", "Alpha", "First", "Rock", "1999"));
  machine.addTrack('F', "MYMUSIC\\ZQ", "Night Drive.mp3", Tags("Night Drive", "Beta", "Second", "Pop", "2001"));
  machine.addTrack('F', "MYMUSIC\\ZQ", "ABC.MP3", Tags("Abc", "Alpha", "First", "Rock", "1999"));
  // The recording in the DVR folder gets no tags at all.
  machine.addTrack('F', "MYMUSIC\\DVR", "VOICE001.MP3");
  // Marks the player as in use before its database is opened below.
  sim::MakePlayerInUse('F');
  TZqdev_manager devices;
  TZqDbM& songs = *devices.GetDevice(0)->GetDbM();
  // An ASSERT inside a helper returns only from MakePlayer, not from the calling test.
  ASSERT_TRUE(songs.IsReady());
  const int group = songs.AddCollection("Road trip");
  // The song is looked up by its full path on drive F, the same path it was added under.
  songs.AddIdToCollection(group, songs.GetSongDb()->FindRecordByFileName("F:\\MYMUSIC\\ZQ\\Night Drive.mp3"));
  // Writes the new collection out before the device manager goes out of scope and before the
  // window under test is started.
  songs.SaveAll();
}

TEST(MyColViews, ShowCategoriesSongsAndCollections) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // Both passes build a fresh machine and window, so nothing carries over from the run without the
  // year flag.
  for (const bool year : {false, true}) {
    AppMachine app;
    MakePlayer(app, year ? 0x10 : 0x00);
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running);
    TMyColTab& tab = *run.form->MyColTabSheet;
    tab.MyColTabSheetShow();

    Texts roots = {"Songs", "Artist", "Album", "Genre", "Year", "DVR", "Search Result"};
    // Without the year flag, "Year" (index 4) is dropped, and DVR moves from index 5 to index 4,
    // as used further down.
    if (!year) roots.erase(roots.begin() + 4);
    EXPECT_EQ(Captions(*tab.SortView), roots);
    // Index 1 is the Artist root in both layouts, because only entries after index 3 shift.
    QTreeWidgetItem* const artists = tab.SortView->topLevelItem(1);
    // Children are named only once they can be seen.
    EXPECT_EQ(Captions(*tab.SortView, artists), (Texts{"", ""}));
    artists->setExpanded(true);
    EXPECT_EQ(Captions(*tab.SortView, artists), (Texts{"Alpha", "Beta"}));
    // Each artist holds the songs of a single album ("First" or "Second"), so there is one album
    // node.
    EXPECT_EQ(artists->child(0)->childCount(), 1);  // the album level
    EXPECT_EQ(tab.SortView->topLevelItem(0)->childCount(), 0);

    // Drops the year column (index 4) to match the row layout that has no year.
    const auto row = [year](Texts texts) {
      if (!year) texts.erase(texts.begin() + 4);
      return texts;
    };
    tab.SortView->setCurrentItem(artists);
    // The expected value 2 is tied to the Artist root being current, with no artist chosen.
    EXPECT_EQ(tab.SortViewRootIdxToLddbIdx(), 2);
    // Three rows: the voice recording has no artist, so it is not listed here.
    ASSERT_EQ(tab.SortSongs.rowCount(), 3);
    EXPECT_EQ(Row(*tab.SortStrings, 0), row({"Abc", "Alpha", "First", "Rock", "1999", "ABC.MP3"}));
    EXPECT_EQ(Row(*tab.SortStrings, 2), row({"Night Drive", "Beta", "Second", "Pop", "2001", "Night Drive.mp3"}));
    tab.SortView->setCurrentItem(artists->child(1));
    ASSERT_EQ(tab.SortSongs.rowCount(), 1);
    EXPECT_EQ(Row(*tab.SortStrings, 0)[0], "Night Drive");
    // This is the DVR root: index 5 with the Year root present, 4 without.
    tab.SortView->setCurrentItem(tab.SortView->topLevelItem(year ? 5 : 4));
    ASSERT_EQ(tab.SortSongs.rowCount(), 1);
    // back() is the file-name column, which is last in both layouts.
    EXPECT_EQ(Row(*tab.SortStrings, 0).back(), "VOICE001.MP3");

    // A language switch empties the category tree; the next show builds it anew.
    tab.ClearSortView();
    // With the tree cleared, no root is current, and the mapping gives -1.
    EXPECT_EQ(tab.SortViewRootIdxToLddbIdx(), -1);
    tab.MyColTabSheetShow();
    EXPECT_EQ(Captions(*tab.SortView), roots);

    // The user's collection comes after the two fixed entries, so it sits at index 2.
    EXPECT_EQ(Captions(*tab.LstView), (Texts{"Fm Recorded", "Recorded Songs", "Road trip"}));
    tab.LstView->setCurrentItem(tab.LstView->topLevelItem(2));
    ASSERT_EQ(tab.CollectionSongs.rowCount(), 1);
    EXPECT_EQ(Row(*tab.ColStrings, 0), row({"Night Drive", "Beta", "Second", "Pop", "2001", "Night Drive.mp3"}));
    // No message box may appear in the whole sequence.
    EXPECT_TRUE(run.boxes.Shown().empty());
  }
}

TEST(MyColViews, ADamagedSongDatabaseIsReported) {
  AppMachine app;
  // This player has no tracks and default profile options.
  app.machine().addPlayer('F');
  sim::MakePlayerInUse('F');
  // One byte of ZQ.GDD's header changed: its sum is wrong, and so is its copy's.
  for (const char* name : {"MYMUSIC\\DB\\ZQ.GDD", "MYMUSIC\\DB\\ZQ.GDD.bak"}) {
    const std::string host = app.machine().hostPath('F', name);
    // A name missing on the host is skipped, so the loop works whether or not the backup copy
    // exists.
    if (!std::filesystem::exists(host)) continue;
    // Adds owner write permission without clearing the other bits, since the database files may be
    // read-only.
    std::filesystem::permissions(host, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::fstream file(host, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    // Opened for both input and output, the stream overwrites the byte at offset 100 in place
    // instead of truncating the file.
    file.put('\x55');
  }
  MainWindowRun run;
  // With the database unreadable, startup ends with the tabs disabled instead of running.
  ASSERT_EQ(run.Start(), TStartupState::TabsDisabled);
  run.form->MyColTabSheet->MyColTabSheetShow();
  EXPECT_TRUE(run.boxes.Shown().empty()) << "told once the show is over";
  // Running the queued events is what brings up the message box.
  QCoreApplication::processEvents();
  EXPECT_EQ(run.boxes.Texts(), Texts{"Database crashed!!\r\nYou should rebuild database for operation."});
  // The whole page control stays disabled after the report.
  EXPECT_FALSE(run.form->FormPageControl->isEnabled());
}

TEST(MyColViews, ButtonsFollowTheSelection) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AppMachine app;
  MakePlayer(app, 0x00);
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMyColTab& tab = *run.form->MyColTabSheet;
  tab.MyColTabSheetShow();
  struct Row {
    const char* node;
    int rows;
    // Names are listed in this fixed order, so EXPECT_EQ compares them directly.
    Texts enabled;  // of Add To Collection, TAG, Send To Pc, Delete
  };
  // One row allows every command; two rows drop TAG; a DVR recording allows only Send To Pc and
  // Delete; no rows enables nothing.
  const Row rows[] = {
      {"root", 0, {}},
      {"root", 1, {"add", "tag", "send", "del"}},
      {"root", 2, {"add", "send", "del"}},
      {"artist", 1, {"add", "tag", "send", "del"}},
      {"artist", 2, {"add", "send", "del"}},
      {"dvr", 1, {"send", "del"}},
  };
  for (const Row& row : rows) {
    // "root" is the Artist root and "artist" its first child. Anything else is index 4, which is
    // DVR because flags 0x00 leave out the Year root.
    QTreeWidgetItem* const node = std::string(row.node) == "root"     ? tab.SortView->topLevelItem(1)
                                  : std::string(row.node) == "artist" ? tab.SortView->topLevelItem(1)->child(0)
                                                                      : tab.SortView->topLevelItem(4);
    tab.SortView->setCurrentItem(node);
    // Handlers are called by hand after each change, in the order a user's clicks reach them: node
    // first, then rows.
    tab.SortViewClick();
    SelectRows(*tab.SortStrings, row.rows);
    tab.SortStringsClick();
    Texts enabled;
    if (tab.SortAddB->isEnabled()) enabled.push_back("add");
    if (tab.SortTagB->isEnabled()) enabled.push_back("tag");
    if (tab.SortSendToPcB->isEnabled()) enabled.push_back("send");
    if (tab.SortDelB->isEnabled()) enabled.push_back("del");
    EXPECT_EQ(enabled, row.enabled) << row.node << " " << row.rows;
    // Remove From Collection stays off while only category songs are selected.
    EXPECT_FALSE(tab.ColRemoveB->isEnabled());
  }
  // Position 1 is a fixed entry and position 2 the user's collection. Only the latter may be
  // deleted or renamed, and choosing either turns Add To Collection off.
  for (const int position : {1, 2}) {
    tab.LstView->setCurrentItem(tab.LstView->topLevelItem(position));
    tab.LstViewClick();
    EXPECT_EQ(tab.LstDelB->isEnabled(), position == 2);
    EXPECT_EQ(tab.LstRenameB->isEnabled(), position == 2);
    EXPECT_TRUE(tab.LstAddB->isEnabled());
    EXPECT_FALSE(tab.SortAddB->isEnabled());
  }
  // The user's collection is still current from the last loop pass, so row 0 is its one song.
  SelectRows(*tab.ColStrings, 1);
  tab.ColStringsClick();
  EXPECT_TRUE(tab.ColRemoveB->isEnabled());
  EXPECT_TRUE(tab.ColTagB->isEnabled());
  // Choosing a song row turns the collection's Delete off again.
  EXPECT_FALSE(tab.LstDelB->isEnabled());
}

// Clicks with the mouse, one node after another: a press makes the node
// current before it selects it, and each click lists the songs of the node
// clicked, in both trees.
TEST(MyColViews, EachNodeClickedListsItsSongs) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  AppMachine app;
  MakePlayer(app, 0x00);
  MainWindowRun run;
  ASSERT_EQ(run.Start(), TStartupState::Running);
  TMyColTab& tab = *run.form->MyColTabSheet;
  // The tab is made current through the page control instead of calling its show handler directly.
  run.form->FormPageControl->setCurrentWidget(&tab);
  ASSERT_TRUE(apptest::ShowActive(*run.form));
  // Sorts the first column, so the expectations do not depend on the list's own order. For the
  // voice recording, that column is expected to hold its file name.
  const auto titles = [](const QTreeView& list) {
    Texts shown;
    for (int row = 0; row < list.model()->rowCount(); ++row) shown.push_back(Row(list, row)[0]);
    std::sort(shown.begin(), shown.end());
    return shown;
  };
  const Texts all = {"Abc", "Morning Light", "Night Drive"};
  QTreeWidget& categories = *tab.SortView;
  struct Step {
    QTreeWidgetItem* node;
    Texts songs;
  };
  QTreeWidgetItem* const artists = categories.topLevelItem(1);
  // Artist comes back last to check that the list is rebuilt after other roots; with flags 0x00,
  // index 4 is DVR.
  const Step steps[] = {{artists, all},
                        {categories.topLevelItem(2), all},
                        {categories.topLevelItem(0), all},
                        {categories.topLevelItem(4), {"VOICE001.MP3"}},
                        {artists, all}};
  for (const Step& step : steps) {
    apptest::ClickItem(categories, *step.node);
    EXPECT_EQ(titles(*tab.SortStrings), step.songs) << ToAnsi(step.node->text(0));
  }
  // Children get their names only once expanded, so the tree is expanded before child(1) (Beta) is
  // clicked.
  artists->setExpanded(true);
  apptest::ClickItem(categories, *artists->child(1));
  EXPECT_EQ(titles(*tab.SortStrings), Texts{"Night Drive"});
  // One song selected by a click enables TAG, matching the table of the previous test.
  apptest::ClickRow(*tab.SortStrings, 0);
  EXPECT_TRUE(tab.SortTagB->isEnabled());

  QTreeWidget& collections = *tab.LstView;
  // Position 2 comes back after position 1 to check that the list refills. Positions 0 and 1 are
  // expected to list no songs.
  for (const int position : {2, 1, 2, 0}) {
    apptest::ClickItem(collections, *collections.topLevelItem(position));
    EXPECT_EQ(titles(*tab.ColStrings), position == 2 ? Texts{"Night Drive"} : Texts{}) << position;
    EXPECT_EQ(tab.LstDelB->isEnabled(), position == 2) << position;
  }
  EXPECT_TRUE(run.boxes.Shown().empty());
}

}  // namespace
