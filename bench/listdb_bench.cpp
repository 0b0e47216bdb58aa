// The list databases at the player's default song limit: 5000 tracks added
// to the song database with their entries in every list, and every list
// file saved, as the database manager does after a rebuild.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/Drives.h"
#include "player/db/GrpMethod.h"
#include "player/db/ZqGDb.h"
#include "player/db/ZqLDB.h"

namespace {

constexpr std::uint16_t kSongLimit = 5000;

// A scratch folder standing for the player's DB folder, removed at the end.
class ScratchPlayer {
 public:
  const std::string& Root() const { return root_; }

 private:
  bench::TempFolder host_{"lumivox-listdb-bench"};
  std::string root_ = platform::toWindowsPath(host_.path().string()).value() + "\\";
};

// Track i of a plausible collection: 300 artists, 800 albums, 24 genres;
// every name starts with the accent given (a CP1252 text).
TGdbRecStrings Track(int i, const std::string& accent) {
  static const char* kWords[] = {"love", "Night", "blue", "Road", "fire", "Home", "rain", "Dream"};
  const std::string number = std::to_string(i);
  std::string title = accent + kWords[(i * 7) % 8];
  title.append(" ").append(kWords[(i * 3) % 8]).append(" ").append(number);
  TGdbRecStrings record;
  record.byKind = {"\\",
                   number + ".MP3",
                   title,
                   accent + "Album " + std::to_string((i * 104729) % 800),
                   accent + "Artist " + std::to_string((i * 7919) % 300),
                   accent + "Genre " + std::to_string(i % 24),
                   std::to_string(10 + i % 20),
                   std::to_string(1960 + i % 60),
                   ""};
  return record;
}

// The song database and the lists the manager keeps, in its save order.
struct Databases {
  explicit Databases(const std::string& root)
      : songs(root, root + "ZQ.GDD", kSongLimit, kGdbAllKinds, kGdbDefaultDirLayer) {
    const std::pair<TListKind, const char*> files[] = {
        {TListKind::kSongs, "SONGS.LDD"}, {TListKind::kArtist, "ARTIST.LDD"},
        {TListKind::kAlbum, "ALBUM.LDD"}, {TListKind::kMyCol, "MYCOL.LDD"},
        {TListKind::kGenre, "GENRE.LDD"}, {TListKind::kYear, "YEAR.LDD"},
        {TListKind::kDvr, "DVR.LDD"}};
    std::vector<std::string> collections = {"Recorded Songs", "Fm Recorded"};
    for (int i = 1; i <= 8; ++i) collections.push_back("Mix " + std::to_string(i));
    for (const auto& [kind, name] : files) {
      const TGrpMethod method = MakeGrpMethod(kind, kSongLimit, collections);
      auto list = std::make_unique<TZqLDB>(&songs, method, root + name, false);
      for (const std::string& group : method.groupNames) list->AddGroup(group);
      lists.emplace_back(kind, std::move(list));
    }
  }

  TZqLDB& List(TListKind kind) {
    for (auto& [listKind, list] : lists) {
      if (listKind == kind) return *list;
    }
    throw std::out_of_range("no such list");
  }

  // Adds every track to the song database and files it into the lists the
  // manager files a new track into.
  void AddTracks(const std::string& accent = "") {
    for (int i = 0; i < kSongLimit; ++i) {
      const auto id = static_cast<std::uint16_t>(songs.AddRecord(Track(i, accent)) - 1);
      for (const TListKind kind : {TListKind::kSongs, TListKind::kArtist, TListKind::kAlbum,
                                   TListKind::kGenre, TListKind::kYear}) {
        List(kind).AddIdToGroup(0, id);
      }
    }
  }

  TZqGDb songs;
  std::vector<std::pair<TListKind, std::unique_ptr<TZqLDB>>> lists;
};

void AddTracksWithListEntries(benchmark::State& state, const std::string& accent) {
  const ScratchPlayer player;
  for (auto _ : state) {
    state.PauseTiming();
    auto databases = std::make_unique<Databases>(player.Root());
    state.ResumeTiming();
    databases->AddTracks(accent);
    state.PauseTiming();
    databases.reset();
    state.ResumeTiming();
  }
}

void BM_AddTracksWithListEntries(benchmark::State& state) { AddTracksWithListEntries(state, ""); }
BENCHMARK(BM_AddTracksWithListEntries)->Unit(benchmark::kMillisecond);

// Every name starting with "\xC9" (E acute): no comparison stays in ASCII.
void BM_AddAccentedTracksWithListEntries(benchmark::State& state) {
  AddTracksWithListEntries(state, "\xC9");
}
BENCHMARK(BM_AddAccentedTracksWithListEntries)->Unit(benchmark::kMillisecond);

void BM_SaveAllLists(benchmark::State& state) {
  const ScratchPlayer player;
  Databases databases(player.Root());
  databases.AddTracks();
  TZqLDB& collections = databases.List(TListKind::kMyCol);
  for (int i = 0; i < 2000; ++i) collections.AddIdToGroup(i % 10, static_cast<std::uint16_t>(i * 2));
  for (auto _ : state) {
    for (auto& [kind, list] : databases.lists) {
      if (kind != TListKind::kMyCol) list->RemoveEmptySubLists();  // MYCOL is saved unpruned
      list->Save();
    }
  }
}
BENCHMARK(BM_SaveAllLists)->Unit(benchmark::kMillisecond);

}  // namespace
