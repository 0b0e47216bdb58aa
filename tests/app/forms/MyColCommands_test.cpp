// The song commands of the My Collections tab on a simulated player with
// four tracks: Add To Collection, Remove (with and without deleting the
// songs) and Delete, read back from the player's files; opening a song by a
// double click.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>

#include "app/core/AnsiText.h"
#include "app/forms/dialogs/Id3Form.h"
#include "app/forms/dialogs/ListsForm.h"
#include "app/forms/dialogs/LstNameForm.h"
#include "app/forms/dialogs/ProgressForm.h"
#include "platform/FileSystem.h"
#include "player/device/DeviceProfile.h"
#include "tests/app/support/AppMachine.h"
#include "tests/app/support/EventLoop.h"
#include "tests/app/support/PlayerReadBack.h"
#include "tests/app/support/UserInput.h"
#include "tests/player/tags/AsfFixture.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/PlayerInUse.h"
#include "tests/support/RecordingOpener.h"

namespace {

namespace fs = std::filesystem;
using apptest::AppMachine;
using apptest::MainWindowRun;
using apptest::PlayerReadBack;
using Texts = std::vector<std::string>;

// The songs in the order in which MakePlayer adds them, which is also the order the Songs list
// reads back.
const Texts kTitles = {"Alpha", "Bravo", "Charlie", "Delta"};

// The earlier selection is cleared first, so only the given rows end up selected, each across all
// its columns.
void SelectRows(QTreeView& view, std::initializer_list<int> rows) {
  view.clearSelection();
  for (const int row : rows) {
    view.selectionModel()->select(view.model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// Host path of a song's file on the player, "<title> song.mp3" in MYMUSIC\ZQ, as MakePlayer names
// it.
std::string SongHost(AppMachine& app, const std::string& title) {
  return app.machine().hostPath('F', "MYMUSIC\\ZQ\\" + title + " song.mp3");
}

// The bytes of every database file of the player.
std::map<std::string, std::string> Databases(AppMachine& app) {
  // Files are keyed by name, so comparing two snapshots catches any file that changed, appeared or
  // vanished.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(app.machine().hostPath('F', "MYMUSIC\\DB"))) {
    files[entry.path().filename().string()] = sim::ReadHostFile(entry.path());
  }
  return files;
}

class MyColCommands : public testing::Test {
 protected:
  // Four songs, Alpha to Delta, and the user collection "Road trip" (group 2).
  void MakePlayer(std::uint16_t songLimit = 0, const Texts& titles = kTitles) {
    sim::ProfileOptions profile;
    profile.songLimit = songLimit;
    app_.machine().addPlayer('F', profile);
    for (const std::string& title : titles) {
      app_.machine().addTrack('F', "MYMUSIC\\ZQ", title + " song.mp3", sim::TrackTags{sim::Titled(title), std::nullopt});
    }
    sim::MakePlayerInUse('F');
    TZqdev_manager devices;
    TZqDbM& songs = *devices.GetDevice(0)->GetDbM();
    ASSERT_TRUE(songs.IsReady());
    ASSERT_EQ(songs.AddCollection("Road trip"), 2);
  }
  // Starts the window on the tab, the Songs root and the collection selected.
  TMyColTab& Start() {
    // The start result is checked with EXPECT because this function returns a reference and cannot
    // use ASSERT.
    EXPECT_EQ(run_.Start(), TStartupState::Running);
    TMyColTab& tab = *run_.form->MyColTabSheet;
    tab.MyColTabSheetShow();
    tab.SortView->setCurrentItem(tab.SortView->topLevelItem(0));
    // Top-level position 2 of the list view is the collection that MakePlayer made as group 2.
    tab.LstView->setCurrentItem(tab.LstView->topLevelItem(2));
    return tab;
  }
  // The lists dialog answered: the collection at the position chosen by "Ok".
  void ChooseCollection(int position) {
    // Replaces any earlier dialog handler. It picks the list at the given position, presses Ok and
    // returns the dialog's own result to the command.
    run_.prompts.onDialog = [position](QDialog& dialog) {
      auto& lists = dynamic_cast<TListsForm&>(dialog);
      lists.LstView->setCurrentItem(lists.LstView->topLevelItem(position));
      lists.OkBClick();
      return lists.result();
    };
  }
  // Adds the Songs rows to the collection "Road trip".
  void AddToCollection(TMyColTab& tab, std::initializer_list<int> rows) {
    SelectRows(*tab.SortStrings, rows);
    ChooseCollection(2);
    tab.SortAddBClick();
  }

  // The tag editor answered: the box set to the text, "Ok".
  void AnswerTags(QLineEdit* TId3Form::*box, const std::string& text) {
    // The member pointer picks which edit box of the tag editor receives the text; every other box
    // keeps what the editor showed.
    run_.prompts.onDialog = [box, text](QDialog& dialog) {
      auto& tags = dynamic_cast<TId3Form&>(dialog);
      (tags.*box)->setText(FromAnsi(text));
      tags.OkBClick();
      return tags.result();
    };
  }

  AppMachine app_;
  MainWindowRun run_;
};

// The titles below the top-level node of a list's group 0 that is named so.
Texts TitlesUnder(PlayerReadBack& player, TListKind kind, const std::string& name) {
  // Walks the top-level nodes of group 0 and returns the titles of the ids under the first node
  // with the exact name, in their order. It returns empty when no node matches.
  const TIdGroup& group = *player.Songs().GetList(kind)->GetGroup(0);
  for (int k = 0; k < group.GetTopLevelCount(); ++k) {
    const std::vector<std::uint16_t> path = {static_cast<std::uint16_t>(k)};
    if (group.GetNodeName(0, path) != name) continue;
    Texts titles;
    for (int i = 0; i < group.GetIdCountAt(0, path); ++i) {
      titles.emplace_back(player.Songs().GetSongDb()->FieldText(kGdbTitle, group.GetIdAt(0, path, i)));
    }
    return titles;
  }
  return {};
}

// Bravo (row 1) is given the artist Zed. A new Zed node appears as the last child of the second
// root. After close, the read-back finds Bravo under Zed with the Songs list unchanged, and the
// file's TPE1 frame reads Zed while TIT2 still reads Bravo.
TEST_F(MyColCommands, TagOfASortingBoxSongFilesItUnderItsNewArtist) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  TMyColTab& tab = Start();
  SelectRows(*tab.SortStrings, {1});
  AnswerTags(&TId3Form::ArtistEdit, "Zed");
  tab.SortTagBClick();
  QTreeWidgetItem* const artists = tab.SortView->topLevelItem(1);
  artists->setExpanded(true);
  EXPECT_EQ(artists->child(artists->childCount() - 1)->text(0).toStdString(), "Zed");
  EXPECT_EQ(run_.prompts.asked, Texts{"Id3Form"});
  ASSERT_TRUE(run_.Close());

  PlayerReadBack player;
  ASSERT_TRUE(player.Ready());
  EXPECT_EQ(TitlesUnder(player, TListKind::kArtist, "Zed"), Texts{"Bravo"});
  EXPECT_EQ(player.Titles(TListKind::kSongs), kTitles);
  const auto tags = tagtest::ReadWithMutagen(SongHost(app_, "Bravo"));
  EXPECT_EQ(tags.at("TPE1"), "Zed");
  EXPECT_EQ(tags.at("TIT2"), "Bravo");
}

// Charlie is added to the collection and then tagged from the collection list with an empty album
// and an empty artist. Both records get the defaults "Unknown artist" and "Unknown album", and the
// file's artist frame gets the default too.
TEST_F(MyColCommands, TagOfACollectionSongGivesEmptyValuesTheirDefaults) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  TMyColTab& tab = Start();
  AddToCollection(tab, {2});
  SelectRows(*tab.ColStrings, {0});
  AnswerTags(&TId3Form::AlbumEdit, "");
  // Wraps a copy of the previous handler: the artist box is cleared first, then the album answer
  // empties the album and presses Ok.
  run_.prompts.onDialog = [inner = run_.prompts.onDialog](QDialog& dialog) {
    auto& tags = dynamic_cast<TId3Form&>(dialog);
    tags.ArtistEdit->setText("");
    return inner(dialog);
  };
  tab.ColTagBClick();
  ASSERT_TRUE(run_.Close());

  PlayerReadBack player;
  // The collection's first id is Charlie's record, the only song added.
  const int record = player.Ids(TListKind::kMyCol, 2).at(0);
  EXPECT_EQ(player.Songs().GetSongDb()->FieldText(kGdbArtist, record), "Unknown artist");
  EXPECT_EQ(player.Songs().GetSongDb()->FieldText(kGdbAlbum, record), "Unknown album");
  EXPECT_EQ(tagtest::ReadWithMutagen(SongHost(app_, "Charlie")).at("TPE1"), "Unknown artist");
}

// A click of the left button in the middle of the view's item.
void ClickItem(QAbstractItemView& view, const QModelIndex& index) {
  view.scrollTo(index);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// The row of the song list whose last column (the file name) reads so; -1 without one.
int RowOfFile(const QAbstractItemModel& songs, const std::string& name) {
  for (int row = 0; row < songs.rowCount(); ++row) {
    if (ToAnsi(songs.index(row, songs.columnCount() - 1).data().toString()) == name) return row;
  }
  return -1;
}

// Tag edits of WMA songs as a user makes them: the My Collections tab and the
// Songs node clicked, the song clicked in the song list, TAG, a new title
// typed into the tag editor, Ok. Files that ffmpeg made take the edit (a
// tagged one, an untagged one, a 300-character title) and so do their
// records; a file that refuses it (a stream the player does not play) is
// named in a box, and file and record stay as they were.
TEST_F(MyColCommands, TagEditIsWrittenIntoTheFileOrTold) {
  // Also checks that the tag tools the test reads files with are present.
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  sim::ProfileOptions profile;
  // The player is made to take WMA files as well as MP3.
  profile.formatFlags = kFormatMp3 | kFormatWma;
  app_.machine().addPlayer('F', profile);
  const auto host = [this](const std::string& name) { return app_.machine().hostPath('F', "MYMUSIC\\ZQ\\" + name); };
  std::filesystem::create_directories(host(""));
  asftest::CopyFfmpegFixture("title-artist.wma", host("short.wma"));
  asftest::CopyFfmpegFixture("untagged.wma", host("bare.wma"));
  // Six is the tagged fixture with a two-byte field rewritten to 6. The field is found at a fixed
  // distance from the audio media GUID, and this makes the file the one whose edit is refused.
  std::string six = sim::ReadHostFile(std::string(LUMIVOX_TEST_FIXTURES) + "/wma/title-artist.wma");
  const std::size_t channels = six.find(asftest::GuidBytes(kAsfAudioMedia)) - 24 + 80;
  six.replace(channels, 2, asftest::Le(6, 2));
  sim::WriteHostFile(host("six.wma"), six);
  sim::MakePlayerInUse('F');
  ASSERT_EQ(run_.Start(), TStartupState::Running);
  TMeridaneForm& form = *run_.form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TMyColTab& tab = *form.MyColTabSheet;
  QTabBar& tabs = *form.FormPageControl->tabBar();
  // The tab and then the Songs root are clicked as a user would click them, so the song list fills
  // through the normal handlers.
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(form.FormPageControl->indexOf(&tab)).center());
  ASSERT_TRUE(tab.isVisible());
  ClickItem(*tab.SortView, tab.SortView->model()->index(0, 0));

  const std::string long300(300, 'L');
  const struct {
    std::string file;
    std::string newTitle;
    bool written;
  } edits[] = {
      {"short.wma", "Typed title", true},
      {"bare.wma", long300, true},
      {"six.wma", "Not written", false},
  };
  std::map<std::string, std::string> recordTitles;
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.file);
    const std::string before = sim::ReadHostFile(host(edit.file));
    // Rows are found by file name because the list's order is not known beforehand.
    const int row = RowOfFile(tab.SortSongs, edit.file);
    ASSERT_GE(row, 0);
    const std::string shownTitle = ToAnsi(tab.SortSongs.index(row, 0).data().toString());
    ClickItem(*tab.SortStrings, tab.SortSongs.index(row, 0));
    ASSERT_TRUE(tab.SortTagB->isEnabled());
    // Ctrl+A selects the title the editor shows, so the typed text replaces it rather than being
    // appended to it.
    run_.prompts.onDialog = [&edit](QDialog& dialog) {
      auto& tags = dynamic_cast<TId3Form&>(dialog);
      tags.show();
      tags.TitleEdit->setFocus();
      QTest::keyClick(tags.TitleEdit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(tags.TitleEdit, QString::fromStdString(edit.newTitle));
      QTest::mouseClick(tags.OkB, Qt::LeftButton);
      return tags.result();
    };
    // The count of boxes before the click shows whether this edit added one.
    const std::size_t boxes = run_.boxes.Shown().size();
    QTest::mouseClick(tab.SortTagB, Qt::LeftButton);
    EXPECT_EQ(run_.prompts.asked.back(), "Id3Form");
    // The row is looked up again by file name after the edit rather than the earlier row being
    // reused.
    const int rowAfter = RowOfFile(tab.SortSongs, edit.file);
    ASSERT_GE(rowAfter, 0);
    recordTitles[edit.file] = ToAnsi(tab.SortSongs.index(rowAfter, 0).data().toString());
    if (edit.written) {
      EXPECT_EQ(asftest::ReadWithMutagen(host(edit.file)).at("Title"), edit.newTitle);
      EXPECT_EQ(run_.boxes.Shown().size(), boxes);
      // The record keeps at most 64 characters: the 300-letter title is written whole into the
      // file, while the record and the list show 64 L's.
      EXPECT_EQ(recordTitles[edit.file], edit.newTitle.substr(0, 64));
    } else {
      EXPECT_EQ(sim::ReadHostFile(host(edit.file)), before);
      ASSERT_EQ(run_.boxes.Shown().size(), boxes + 1);
      // The box names the song's full player path followed by ":File error!!!"; the file's bytes
      // and the shown title stay unchanged.
      EXPECT_EQ(run_.boxes.Shown().back().text, "F:\\MYMUSIC\\ZQ\\six.wma:File error!!!");
      EXPECT_EQ(recordTitles[edit.file], shownTitle);
    }
  }
  ASSERT_TRUE(run_.Close());
  PlayerReadBack player;
  // After close, each record found by file name must hold the title the list showed after its
  // edit, so what is saved matches what was displayed.
  for (const auto& [file, title] : recordTitles) {
    const int record = player.Songs().GetSongDb()->FindRecordByFileName("F:\\MYMUSIC\\ZQ\\" + file);
    EXPECT_EQ(player.Songs().GetSongDb()->FieldText(kGdbTitle, record), title) << file;
  }
}

// The title search takes wildcards. "?r*" matches only Bravo, whose second letter is r. The second
// search replaces that result with the three titles containing l. No row is then selected, so TAG
// is disabled, and no box is shown.
TEST_F(MyColCommands, SearchingAgainReplacesTheResult) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  TMyColTab& tab = Start();
  const auto titles = [&tab] {
    Texts shown;
    for (int row = 0; row < tab.SortSongs.rowCount(); ++row) {
      shown.push_back(ToAnsi(tab.SortSongs.index(row, 0).data().toString()));
    }
    return shown;
  };
  AnswerTags(&TId3Form::TitleEdit, "?r*");
  tab.SortSearchBClick();
  // The first search leaves the sorting view on the root that SortViewRootIdxToLddbIdx reports as
  // 8.
  EXPECT_EQ(tab.SortViewRootIdxToLddbIdx(), 8);
  EXPECT_EQ(titles(), Texts{"Bravo"});
  AnswerTags(&TId3Form::TitleEdit, "*l*");
  tab.SortSearchBClick();
  EXPECT_EQ(titles(), (Texts{"Alpha", "Charlie", "Delta"}));
  EXPECT_FALSE(tab.SortTagB->isEnabled());
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

// Bravo and Delta are added, then Bravo again. The collection keeps the duplicate, with three rows
// shown and Bravo, Delta, Bravo read back. The lists dialog was asked once per add.
TEST_F(MyColCommands, AddToCollectionFilesTheSongsEvenTwice) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  TMyColTab& tab = Start();
  AddToCollection(tab, {1, 3});
  AddToCollection(tab, {1});
  EXPECT_EQ(tab.CollectionSongs.rowCount(), 3);
  EXPECT_EQ(run_.prompts.asked, (Texts{"ListsForm", "ListsForm"}));
  EXPECT_TRUE(run_.boxes.Shown().empty());
  ASSERT_TRUE(run_.Close());
  PlayerReadBack player;
  EXPECT_EQ(player.Titles(TListKind::kMyCol, 2), (Texts{"Bravo", "Delta", "Bravo"}));
}

// With at most four ids, the first add fills three. The second takes rows 0, 1 and 3 in ascending
// order: Alpha fits as the fourth and Bravo fails, so one "Saving fail!!!" box appears and Delta
// is never tried.
TEST_F(MyColCommands, AddToCollectionStopsWhereTheCollectionsAreFull) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer(4);  // at most four ids in MYCOL.LDD
  TMyColTab& tab = Start();
  AddToCollection(tab, {0, 1, 2});
  AddToCollection(tab, {3, 0, 1});
  EXPECT_EQ(run_.boxes.Texts(), Texts{"Saving fail!!!"});
  ASSERT_TRUE(run_.Close());
  PlayerReadBack player;
  // Rows are taken in ascending order.
  EXPECT_EQ(player.Titles(TListKind::kMyCol, 2), (Texts{"Alpha", "Bravo", "Charlie", "Alpha"}));
}

// The collection is first Alpha, Bravo, Charlie, Alpha. Removing rows 0 and 3 without the checkbox
// leaves Bravo and Charlie and keeps every song. Removing row 1, Charlie, with the checkbox ticked
// also deletes Charlie from the player. Three songs remain, Alpha's file stays and Charlie's is
// gone.
TEST_F(MyColCommands, RemoveLeavesTheSongsElsewhereUnlessAskedToDeleteThem) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  TMyColTab& tab = Start();
  AddToCollection(tab, {0, 1, 2});
  AddToCollection(tab, {0});
  // Collection rows: Alpha, Bravo, Charlie, Alpha.
  SelectRows(*tab.ColStrings, {0, 3});
  tab.ColRemoveBClick();
  EXPECT_EQ(tab.CollectionSongs.rowCount(), 2);
  SelectRows(*tab.ColStrings, {1});
  tab.ColRemoveCheckBox->setChecked(true);
  tab.ColRemoveBClick();
  EXPECT_EQ(tab.CollectionSongs.rowCount(), 1);
  EXPECT_EQ(tab.SortSongs.rowCount(), 3);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  ASSERT_TRUE(run_.Close());

  PlayerReadBack player;
  ASSERT_TRUE(player.Ready());
  EXPECT_EQ(player.AllTitles(), (Texts{"Alpha", "Bravo", "Delta"}));
  EXPECT_EQ(player.Titles(TListKind::kMyCol, 2), Texts{"Bravo"});
  EXPECT_EQ(player.Titles(TListKind::kSongs), (Texts{"Alpha", "Bravo", "Delta"}));
  EXPECT_TRUE(fs::exists(SongHost(app_, "Alpha")));
  EXPECT_FALSE(fs::exists(SongHost(app_, "Charlie")));
}

// Alpha and Delta are in the collection. Deleting Alpha, Charlie and Delta from the Songs list
// empties the collection, removes them from every list and deletes their files, so only Bravo is
// left.
TEST_F(MyColCommands, DeleteTakesTheRowsFromTheHighestRecordDown) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  TMyColTab& tab = Start();
  AddToCollection(tab, {0, 3});
  SelectRows(*tab.SortStrings, {0, 2, 3});
  tab.SortDelBClick();
  EXPECT_EQ(tab.SortSongs.rowCount(), 1);
  EXPECT_EQ(tab.CollectionSongs.rowCount(), 0);
  EXPECT_TRUE(run_.boxes.Shown().empty());
  ASSERT_TRUE(run_.Close());

  PlayerReadBack player;
  ASSERT_TRUE(player.Ready());
  EXPECT_EQ(player.AllTitles(), Texts{"Bravo"});
  for (const TListKind kind : {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum, TListKind::kGenre}) {
    EXPECT_EQ(player.Titles(kind), Texts{"Bravo"});
  }
  for (const std::string& title : kTitles) EXPECT_EQ(fs::exists(SongHost(app_, title)), title == "Bravo");
}

TEST_F(MyColCommands, DeleteNeverReachesOutsideTheMusicOrIntoTheDatabases) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  // Records 0 and 1 lead to the player's profile and to a file at the root;
  // record 2's file cannot be deleted.
  app_.machine().addTrack('F', "", "KEEP.MP3");
  {
    TZqdev_manager devices;
    ASSERT_TRUE(devices.GetDevice(0)->GetDbM()->IsReady());
    TZqGDb& songDb = *devices.GetDevice(0)->GetDbM()->GetSongDb();
    // Record 0 is pointed into the database folder at the profile file, and record 1 climbs out of
    // MYMUSIC to KEEP.MP3 at the root of the player.
    ASSERT_TRUE(songDb.SetField(kGdbFolder, 0, "\\DB\\"));
    ASSERT_TRUE(songDb.SetField(kGdbFileName, 0, "IDENTI~1.PRF"));
    ASSERT_TRUE(songDb.SetField(kGdbFolder, 1, "\\ZQ\\..\\..\\"));
    ASSERT_TRUE(songDb.SetField(kGdbFileName, 1, "KEEP.MP3"));
    ASSERT_TRUE(songDb.Save());
    // Record 2's file, Charlie, is made read-only; GetRelativePath gives its path below MYMUSIC.
    ASSERT_TRUE(platform::setFileAttributes("F:\\MYMUSIC\\" + songDb.GetRelativePath(2), platform::kAttrReadOnly));
  }
  TMyColTab& tab = Start();
  SelectRows(*tab.SortStrings, {0, 1, 2, 3});
  tab.SortDelBClick();
  // Deleting all four records leaves no titles at all. Only Delta's file is removed, and one
  // "Deleting fail!!" box is shown.
  EXPECT_EQ(run_.boxes.Texts(), Texts{"Deleting fail!!"});
  ASSERT_TRUE(run_.Close());

  PlayerReadBack player;
  EXPECT_TRUE(player.AllTitles().empty());
  EXPECT_TRUE(fs::exists(app_.machine().hostPath('F', "MYMUSIC\\DB\\IDENTI~1.PRF")));
  EXPECT_TRUE(fs::exists(app_.machine().hostPath('F', "KEEP.MP3")));
  EXPECT_TRUE(fs::exists(SongHost(app_, "Charlie")));
  EXPECT_FALSE(fs::exists(SongHost(app_, "Delta")));
}

TEST_F(MyColCommands, SendToPcCopiesTheSongsUnderTheirNamesWithoutTheDuplicateMark) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  // The player named the fifth song's file apart from another of that name.
  MakePlayer(0, {"Alpha", "Bravo", "Charlie", "Delta", "Echo__ZQ-2"});
  app_.machine().addDrive('D', "DATA", false);
  fs::create_directories(app_.machine().hostRoot('D') + "/out");
  TMyColTab& tab = Start();
  SelectRows(*tab.SortStrings, {1, 4});
  // The chooser's file name as the command proposed it is recorded, then replaced with a pick in
  // D:\out.
  std::string proposed;
  run_.prompts.onChooser = [&proposed](TFileChooser& chooser) {
    proposed = chooser.FileName;
    chooser.FileName = "D:\\out\\Picked.mp3";
    chooser.Files = {chooser.FileName};
    return true;
  };
  // The progress dialog is answered only after its job is over without failure, so the copies are
  // complete when the command returns.
  run_.prompts.onDialog = [](QDialog& dialog) {
    auto& progress = dynamic_cast<TProgressForm&>(dialog);
    EXPECT_TRUE(apptest::ProcessEventsUntil([&progress] { return progress.JobOver(); }));
    EXPECT_FALSE(progress.Failed());
    return int(QDialog::Accepted);
  };
  tab.SortSendToPcBClick();
  // The proposed name lists each file followed by ";", with the "__ZQ-2" mark dropped from the
  // fifth song. The copies land in the picked folder under those names and not as Picked.mp3.
  EXPECT_EQ(proposed, "Bravo song.mp3;Echo.mp3;");
  EXPECT_EQ(run_.prompts.asked, (Texts{"BackToPcDialog", "ProgressForm"}));
  const std::string out = app_.machine().hostRoot('D') + "/out/";
  EXPECT_EQ(sim::ReadHostFile(out + "Bravo song.mp3"), sim::ReadHostFile(SongHost(app_, "Bravo")));
  EXPECT_EQ(sim::ReadHostFile(out + "Echo.mp3"), sim::ReadHostFile(SongHost(app_, "Echo__ZQ-2")));
  EXPECT_TRUE(run_.boxes.Shown().empty());
}

// Delta is added to the collection. A double click on Bravo in the Songs list and then on Delta in
// the collection must open each song's host file.
TEST_F(MyColCommands, ADoubleClickOpensTheSongOfEitherList) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  const sim::RecordingOpener opener;
  TMyColTab& tab = Start();
  AddToCollection(tab, {3});
  const Texts expected = {SongHost(app_, "Bravo"), SongHost(app_, "Delta")};
  for (QTreeView* const list : {tab.SortStrings, tab.ColStrings}) {
    // Row 1 of the Songs list is Bravo; row 0 of the collection is Delta, its only song.
    const QModelIndex row = list->model()->index(list == tab.SortStrings ? 1 : 0, 0);
    list->setCurrentIndex(row);
    emit list->doubleClicked(row);
    // Each opener runs on its own: one is waited for before the next starts, so the record keeps their order.
    const std::size_t opened = list == tab.SortStrings ? 1 : 2;
    EXPECT_EQ(opener.WaitForOpened(opened), Texts(expected.begin(), expected.begin() + opened));
  }
}

TEST_F(MyColCommands, OnAGonePlayerNothingIsWritten) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  using Command = void (*)(TMyColTab&);
  // Every command that could write runs in its own window, with the Remove checkbox ticked so that
  // Remove would delete files if it went ahead.
  const Command commands[] = {
      [](TMyColTab& tab) { tab.SortAddBClick(); },
      [](TMyColTab& tab) { tab.SortDelBClick(); },
      [](TMyColTab& tab) { tab.ColRemoveBClick(); },
      [](TMyColTab& tab) { tab.SortTagBClick(); },
      [](TMyColTab& tab) { tab.ColTagBClick(); },
      [](TMyColTab& tab) { tab.SortSearchBClick(); },
      [](TMyColTab& tab) { tab.SortSendToPcBClick(); },
      [](TMyColTab& tab) { tab.ColSendToPcBClick(); },
  };
  for (const Command command : commands) {
    // The snapshot is taken before the window opens. After the window's run ends, every database
    // file must be byte for byte the same.
    const auto before = Databases(app_);
    {
      MainWindowRun run;
      ASSERT_EQ(run.Start(), TStartupState::Running);
      TMyColTab& tab = *run.form->MyColTabSheet;
      tab.MyColTabSheetShow();
      tab.SortView->setCurrentItem(tab.SortView->topLevelItem(0));
      tab.LstView->setCurrentItem(tab.LstView->topLevelItem(2));
      SelectRows(*tab.SortStrings, {0});
      tab.ColRemoveCheckBox->setChecked(true);
      run.form->show();
      // Unplugged after all selection is set up, so each command meets a gone player on its first
      // step: only the goodbye box appears, no dialog is asked and the window is hidden.
      app_.machine().unplug('F');
      command(tab);
      EXPECT_EQ(run.boxes.Texts(), Texts{"Vudi Dor is offline,Goodbye!!"});
      EXPECT_TRUE(run.prompts.asked.empty());
      EXPECT_FALSE(run.form->isVisible());
      app_.machine().plugIn('F');
    }
    EXPECT_EQ(Databases(app_), before);
  }
}


// The player may go while a command's dialog is open: when the user answers
// it, the command ends in the player-gone routine, and nothing it would have
// written reaches the player (a save that finds the player gone was silent,
// a tag edit said "File error" about a song it could not reach).
TEST_F(MyColCommands, APlayerGoneWhileADialogIsOpenOnlySaysGoodbye) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  MakePlayer();
  {
    MainWindowRun run;
    ASSERT_EQ(run.Start(), TStartupState::Running);
    TMyColTab& tab = *run.form->MyColTabSheet;
    tab.MyColTabSheetShow();
    tab.SortView->setCurrentItem(tab.SortView->topLevelItem(0));
    SelectRows(*tab.SortStrings, {0});
    run.prompts.onDialog = [](QDialog& dialog) {
      auto& lists = dynamic_cast<TListsForm&>(dialog);
      lists.LstView->setCurrentItem(lists.LstView->topLevelItem(2));
      lists.OkBClick();
      return lists.result();
    };
    tab.SortAddBClick();
    ASSERT_TRUE(run.Close());
  }
  // Each answer fills its dialog and presses Ok, so the command goes on past its dialog with the
  // player already gone.
  const auto acceptTags = [](QDialog& dialog) {
    auto& tags = dynamic_cast<TId3Form&>(dialog);
    tags.TitleEdit->setText("Renamed");
    tags.OkBClick();
    return tags.result();
  };
  const auto acceptName = [](QDialog& dialog) {
    auto& names = dynamic_cast<TLstNameForm&>(dialog);
    names.LstNameEdit->setText("Renamed");
    names.btnOkClick();
    return names.result();
  };
  const auto acceptCollection = [](QDialog& dialog) {
    auto& lists = dynamic_cast<TListsForm&>(dialog);
    lists.LstView->setCurrentItem(lists.LstView->topLevelItem(2));
    lists.OkBClick();
    return lists.result();
  };
  // What the user clicks last before the command: a song of the Songs list,
  // of the collection, or none (the collection stays the selection).
  QTreeView* TMyColTab::*const songs = &TMyColTab::SortStrings;
  QTreeView* TMyColTab::*const collectionSongs = &TMyColTab::ColStrings;
  const struct {
    const char* name;
    QTreeView* TMyColTab::*clickedList;
    QPushButton* TMyColTab::*button;
    std::function<int(QDialog&)> answer;
  } rows[] = {
      {"add to collection", songs, &TMyColTab::SortAddB, acceptCollection},
      {"tag of the sorting box", songs, &TMyColTab::SortTagB, acceptTags},
      {"tag of the collection", collectionSongs, &TMyColTab::ColTagB, acceptTags},
      {"new collection", nullptr, &TMyColTab::LstAddB, acceptName},
      {"rename collection", nullptr, &TMyColTab::LstRenameB, acceptName},
  };
  // Alpha's file bytes before any row; the tag rows must not change them.
  const std::string songBefore = sim::ReadHostFile(SongHost(app_, "Alpha"));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The databases are snapshotted before each row; all of them must be unchanged once the row's
    // window has gone.
    const auto before = Databases(app_);
    {
      MainWindowRun run;
      ASSERT_EQ(run.Start(), TStartupState::Running);
      TMeridaneForm& form = *run.form;
      TMyColTab& tab = *form.MyColTabSheet;
      form.FormPageControl->setCurrentWidget(&tab);
      ASSERT_TRUE(apptest::ShowActive(form));
      apptest::ClickItem(*tab.SortView, *tab.SortView->topLevelItem(0));
      apptest::ClickItem(*tab.LstView, *tab.LstView->topLevelItem(2));
      // Rows without a list click no song, so the collection stays the selection for the
      // collection commands.
      if (row.clickedList != nullptr) apptest::ClickRow(*(tab.*row.clickedList), 0);
      QPushButton& button = *(tab.*row.button);
      // The button must be enabled by the clicks alone, so the command really runs.
      ASSERT_TRUE(button.isEnabled());
      // The player is pulled the moment the dialog opens, then the dialog is answered, so the
      // command goes on with a player that is already gone.
      run.prompts.onDialog = [this, &row](QDialog& dialog) {
        app_.machine().unplug('F');
        return row.answer(dialog);
      };
      QTest::mouseClick(&button, Qt::LeftButton);
      EXPECT_EQ(run.boxes.Texts(), Texts{"Vudi Dor is offline,Goodbye!!"});
      EXPECT_FALSE(form.isVisible());
      app_.machine().plugIn('F');
    }
    EXPECT_EQ(Databases(app_), before);
    EXPECT_EQ(sim::ReadHostFile(SongHost(app_, "Alpha")), songBefore);
  }
}

}  // namespace
