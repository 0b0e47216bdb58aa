// Resolving every track of a 5000-track folder by its 8.3 name, as the song
// database stores them: the path of each short name to a host path, and
// whether each is a file. Also what a copy to the player does per file in
// that folder: the free-name test of a new long name, creating the file, and
// its 8.3 name. Beside them the long paths of every track of a 10000- and a
// 50000-track folder, as the Transfers tab lists the player's music: one
// search of the folder per path (longPath), and the folder read once for the
// whole list (LongPaths). Reports files per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/LongPaths.h"

namespace {

constexpr int kTracks = 5000;
const std::string kFolder = "F:\\MYMUSIC\\ZQ\\";

// A player drive F: whose one folder holds the tracks, with their short names
// (assigned by the first listing).
class ShortNamePlayer {
 public:
  explicit ShortNamePlayer(int tracks = kTracks) {
    const auto folder = player_.root() / "MYMUSIC" / "ZQ";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < tracks; ++i) {
      std::ofstream(folder / ("Track " + std::to_string(i) + " of the bench.mp3")) << "x";
    }
    for (const auto& entry : platform::listDirectory(kFolder + "*.*")) shortPaths_.push_back(kFolder + entry.shortName);
    if (shortPaths_.size() != static_cast<std::size_t>(tracks)) throw std::runtime_error("the tracks are not all listed");
    // The folder's names indexed, as after the first search of it by a short name.
    if (!platform::fileExists(shortPaths_.front())) throw std::runtime_error("the first track is not found");
  }

  const std::vector<std::string>& shortPaths() const { return shortPaths_; }

 private:
  bench::TempPlayer player_{'F', "lumivox-shortname-bench"};
  std::vector<std::string> shortPaths_;
};

void BM_ToHostPathByShortName(benchmark::State& state) {
  const ShortNamePlayer player;
  for (auto _ : state) {
    for (const std::string& path : player.shortPaths()) benchmark::DoNotOptimize(platform::toHostPath(path));
  }
  bench::ReportFilesPerSecond(state, kTracks);
}
BENCHMARK(BM_ToHostPathByShortName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FileExistsByShortName(benchmark::State& state) {
  const ShortNamePlayer player;
  for (auto _ : state) {
    for (const std::string& path : player.shortPaths()) {
      if (!platform::fileExists(path)) state.SkipWithError("a track was not found by its short name");
    }
  }
  bench::ReportFilesPerSecond(state, kTracks);
}
BENCHMARK(BM_FileExistsByShortName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 100 files added to the 5000-track folder, each as the copy worker and the
// song database meet it: tested for a free name, created, its 8.3 name taken.
void BM_NewFileInTheFolder(benchmark::State& state) {
  constexpr int kNewFiles = 100;
  const ShortNamePlayer player;
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < kNewFiles; ++i) {
      const std::string path = kFolder + "New track " + std::to_string(round) + "-" + std::to_string(i) + ".mp3";
      if (platform::fileAttributes(path) != platform::kInvalidAttributes) state.SkipWithError("the name is taken");
      platform::File::open(path, platform::kAccessWrite, platform::kShareNone, platform::Disposition::CreateAlways);
      benchmark::DoNotOptimize(platform::shortPath(path));
    }
    ++round;
  }
  bench::ReportFilesPerSecond(state, kNewFiles);
}
BENCHMARK(BM_NewFileInTheFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The raw operation of the Transfers tab's music list before it read each
// folder once: one longPath a track.
void BM_LongPathPerPath(benchmark::State& state) {
  const ShortNamePlayer player(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const std::string& path : player.shortPaths()) {
      if (!platform::longPath(path)) state.SkipWithError("a track has no long path");
    }
  }
  bench::ReportFilesPerSecond(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LongPathPerPath)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same list through one LongPaths, as the tab makes one for each filling.
void BM_LongPathsByFolder(benchmark::State& state) {
  const ShortNamePlayer player(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::LongPaths longPaths;
    for (const std::string& path : player.shortPaths()) {
      if (!longPaths.of(path)) state.SkipWithError("a track has no long path");
    }
  }
  bench::ReportFilesPerSecond(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LongPathsByFolder)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
