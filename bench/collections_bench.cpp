// The My Collections tab on a player of 5000 tracks (its default song limit),
// the window offscreen: showing the tab with the first 50 rows of the Songs
// root and of an artist node, and Add To Collection of all 5000 rows into an
// empty collection, each beside the same work done straight on the group
// trees and the song database. Showing the tab and walking the trees also run
// on larger players: a first show makes an item for every category node
// (artists, albums, each artist's albums, each genre's artists and their
// albums), so its cost follows the number of albums and artists, not of songs.
#include <benchmark/benchmark.h>

#include <QDialog>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/forms/MeridaneForm.h"
#include "app/forms/dialogs/ListsForm.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWindow.h"
#include "platform/FileSystem.h"
#include "player/device/ZqDevManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 5000;
constexpr int kAlbums = 50;
constexpr int kShownRows = 50;
constexpr int kCollection = 2;  // the first user collection

// A player drive F: with track files in album folders (by default 5000 in
// 50) and its databases written from their names (no tags read), plus one
// empty user collection and empty contact and event stores; removed at exit.
// A player of more than 5000 tracks says so in its profile's song limit.
class BenchPlayer {
 public:
  explicit BenchPlayer(int tracks = kTracks, int albums = kAlbums) : tracks_(tracks), albums_(albums) {
    player_.WriteDefaultProfile(tracks > kTracks ? static_cast<std::uint16_t>(tracks) : 0);
    for (int i = 0; i < tracks_; ++i) AddFile(i);
    WriteDatabases();
  }

  // A player of state.range(0) tracks in state.range(1) albums.
  explicit BenchPlayer(const benchmark::State& state)
      : BenchPlayer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))) {}

 private:
  std::string Album(int i) const { return "Album " + std::to_string(i % albums_); }
  static std::string Name(int i) { return "Track " + std::to_string(i) + " of the bench.mp3"; }

  void AddFile(int i) const {
    fs::create_directories(player_.root() / "MYMUSIC" / "ZQ" / Album(i));
    std::ofstream(player_.root() / "MYMUSIC" / "ZQ" / Album(i) / Name(i)) << "";
  }

  void WriteDatabases() const {
    TZqdev_manager devices;
    TZqDbM& songs = *devices.GetDbM(0);
    songs.IsReady();
    songs.ResetAll();
    for (int i = 0; i < tracks_; ++i) {
      TGdbRecStrings record;
      record.Field(kGdbFolder) = "\\ZQ\\" + Album(i) + "\\";
      record.Field(kGdbFileName) = platform::shortName("F:\\MYMUSIC\\ZQ\\" + Album(i) + "\\" + Name(i)).value();
      record.Field(kGdbTitle) = "Song number " + std::to_string(i);
      record.Field(kGdbAlbum) = Album(i);
      record.Field(kGdbArtist) = "Artist " + std::to_string(i % 120);
      record.Field(kGdbGenre) = "Rock";
      record.Field(kGdbTrack) = std::to_string(i / albums_ % 99 + 1);
      const auto id = static_cast<std::uint16_t>(songs.GetSongDb()->AddRecord(record) - 1);
      for (const TListKind kind : {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum, TListKind::kGenre,
                                   TListKind::kYear}) {
        songs.GetList(kind)->AddIdToGroup(0, id);
      }
    }
    if (songs.AddCollection("Bench") != kCollection) throw std::runtime_error("no user collection");
    songs.SaveAll();
    bench::SaveEmptyPimStores(devices);
  }

  int tracks_;
  int albums_;
  bench::TempPlayer player_{'F', "lumivox-collections-bench", "serial=5EED0047\n",
                            "\n[locale]\ncodepage=1252\n"};
};

// The lists dialog answered at once: the user collection, "Ok".
class ChoosingPrompts : public TPrompts {
 public:
  int Exec(QDialog& dialog) override {
    auto& lists = dynamic_cast<TListsForm&>(dialog);
    lists.LstView->setCurrentItem(lists.LstView->topLevelItem(kCollection));
    lists.OkBClick();
    return lists.result();
  }
  bool Execute(TFileChooser&) override { return false; }
};

// The main window of one run on the bench player.
class Window : public bench::BenchWindow {
 public:
  Window() : bench::BenchWindow(prompts_) {}

  TMyColTab& Tab() { return *Form().MyColTabSheet; }

 private:
  static inline ChoosingPrompts prompts_;
};

// Reads the first rows of a song list as a view paints them: every column.
void ReadShownRows(const TSongListModel& model) {
  for (int row = 0; row < kShownRows && row < model.rowCount(); ++row) {
    for (int column = 0; column < model.columnCount(); ++column) {
      benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
    }
  }
}

int CountNodes(const QTreeWidgetItem& node) {
  int count = node.childCount();
  for (int k = 0; k < node.childCount(); ++k) count += CountNodes(*node.child(k));
  return count;
}

void ShowTabAt(benchmark::State& state, bool artistNode) {
  const BenchPlayer player(state);
  Window window;
  TMyColTab& tab = window.Tab();
  for (auto _ : state) {
    state.PauseTiming();
    tab.ClearSortView();
    state.ResumeTiming();
    tab.MyColTabSheetShow();
    QTreeWidgetItem* const songs = tab.SortView->topLevelItem(0);
    QTreeWidgetItem* const artists = tab.SortView->topLevelItem(1);
    if (artistNode) artists->setExpanded(true);
    tab.SortView->setCurrentItem(artistNode ? artists->child(0) : songs);
    ReadShownRows(tab.SortSongs);
  }
  if (tab.SortSongs.rowCount() == 0) state.SkipWithError("no rows shown");
  state.counters["category nodes"] = CountNodes(*tab.SortView->invisibleRootItem());
}

// Tracks and albums: the default player, the same albums with more songs,
// and more albums.
void PlayerSizes(benchmark::internal::Benchmark* bench) {
  bench->Unit(benchmark::kMillisecond)->ArgNames({"tracks", "albums"});
  for (const auto& [tracks, albums] : {std::pair{kTracks, kAlbums}, {9000, kAlbums}, {20000, kAlbums}, {9000, 750},
                                       {20000, 1600}}) {
    bench->Args({tracks, albums});
  }
}

void BM_ShowTabSongsRoot(benchmark::State& state) { ShowTabAt(state, false); }
BENCHMARK(BM_ShowTabSongsRoot)->Apply(PlayerSizes);

void BM_ShowTabArtistNode(benchmark::State& state) { ShowTabAt(state, true); }
BENCHMARK(BM_ShowTabArtistNode)->Apply(PlayerSizes);

// Every node the category tree shows, and the first rows' records, read
// straight from the group trees and the song database.
void WalkNodes(const TIdGroup& group, int level, std::vector<std::uint16_t>& path, int depth) {
  const int count = level == 0 ? group.GetTopLevelCount() : group.GetChildCount(level - 1, path);
  if (level + 1 >= depth) return;
  path.resize(static_cast<std::size_t>(level) + 1);
  for (int k = 0; k < count; ++k) {
    path[static_cast<std::size_t>(level)] = static_cast<std::uint16_t>(k);
    benchmark::DoNotOptimize(group.GetNodeName(level, path));
    WalkNodes(group, level + 1, path, depth);
  }
  path.resize(static_cast<std::size_t>(level));
}

void WalkTreesAndRows(benchmark::State& state, bool artistNode) {
  const BenchPlayer player(state);
  TZqdev_manager devices;
  TZqDbM& songs = *devices.GetDbM(0);
  if (!songs.IsReady()) {
    state.SkipWithError("the databases are not ready");
    return;
  }
  const std::pair<TListKind, int> trees[] = {{TListKind::kArtist, 3}, {TListKind::kAlbum, 2}, {TListKind::kGenre, 4}};
  for (auto _ : state) {
    for (const auto& [kind, depth] : trees) {
      std::vector<std::uint16_t> path;
      WalkNodes(*songs.GetList(kind)->GetGroup(0), 0, path, depth);
    }
    const TIdGroup& group = *songs.GetList(artistNode ? TListKind::kArtist : TListKind::kSongs)->GetGroup(0);
    const std::vector<std::uint16_t> path = {0};
    TGdbRecStrings strings;
    for (int row = 0; row < kShownRows; ++row) {
      const int record = artistNode ? group.GetIdAt(0, path, row) : group.GetId(row);
      songs.GetSongDb()->GetRecordStrings(record, strings);
      benchmark::DoNotOptimize(strings);
    }
  }
}

void BM_WalkTreesSongsRoot(benchmark::State& state) { WalkTreesAndRows(state, false); }
BENCHMARK(BM_WalkTreesSongsRoot)->Apply(PlayerSizes);

void BM_WalkTreesArtistNode(benchmark::State& state) { WalkTreesAndRows(state, true); }
BENCHMARK(BM_WalkTreesArtistNode)->Apply(PlayerSizes);

void EmptyCollection(TZqDbM& songs) {
  TZqLDB& collections = *songs.GetList(TListKind::kMyCol);
  collections.DeleteGroup(kCollection);
  collections.AddGroup("Bench");
}

void BM_AddAllToCollection(benchmark::State& state) {
  const BenchPlayer player;
  Window window;
  TMyColTab& tab = window.Tab();
  tab.MyColTabSheetShow();
  tab.SortView->setCurrentItem(tab.SortView->topLevelItem(0));
  for (auto _ : state) {
    state.PauseTiming();
    EmptyCollection(window.Songs());
    tab.SortStrings->selectAll();
    state.ResumeTiming();
    tab.SortAddBClick();
  }
  if (window.Songs().GetList(TListKind::kMyCol)->GetGroup(kCollection)->GetIdCount() != kTracks) {
    state.SkipWithError("not every song was added");
  }
}
BENCHMARK(BM_AddAllToCollection)->Unit(benchmark::kMillisecond);

void BM_AddIdToGroupAndSave(benchmark::State& state) {
  const BenchPlayer player;
  TZqdev_manager devices;
  TZqDbM& songs = *devices.GetDbM(0);
  songs.IsReady();
  TZqLDB& collections = *songs.GetList(TListKind::kMyCol);
  for (auto _ : state) {
    state.PauseTiming();
    EmptyCollection(songs);
    state.ResumeTiming();
    for (int id = 0; id < kTracks; ++id) collections.AddIdToGroup(kCollection, static_cast<std::uint16_t>(id));
    collections.Save();
  }
}
BENCHMARK(BM_AddIdToGroupAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
