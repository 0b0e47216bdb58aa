// Rebuilding the databases of a player that holds 5000 tagged tracks (its
// default song limit) in 50 album folders, by the rebuild worker: the search
// with its 8.3 names, the tags of every track, the song database and the
// five lists. Reports tracks per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/TaggedTracks.h"
#include "player/workers/ZqdbThread.h"
#include "player/device/ZqDevManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 5000;
constexpr int kAlbums = 50;

// A player drive F: in a temporary folder, described by the layer's
// configuration file, its tracks tagged by our ID3v2 writer; removed at exit.
class BenchPlayer {
 public:
  BenchPlayer() {
    player_.WriteDefaultProfile();
    for (int i = 0; i < kTracks; ++i) AddTrack(i);
  }

 private:
  void AddTrack(int i) const {
    const std::string albumFolder = "Album " + std::to_string(i % kAlbums);
    const std::string name = "Track " + std::to_string(i) + " of the bench.mp3";
    bench::WriteTaggedStandIn(player_.root() / "MYMUSIC" / "ZQ" / albumFolder / name,
                              "F:\\MYMUSIC\\ZQ\\" + albumFolder + "\\" + name, i, albumFolder);
  }

  bench::TempPlayer player_{'F', "lumivox-rebuild-bench", "serial=5EED0046\n", "\n[locale]\ncodepage=1252\n"};
};

void BM_Rebuild(benchmark::State& state) {
  const BenchPlayer player;
  TZqdev_manager manager;
  if (manager.GetDbM(0) == nullptr) {
    state.SkipWithError("the player is not recognised");
    return;
  }
  for (auto _ : state) {
    TZqdbThread::Create(manager.GetDeviceSlot(0), platform::kNoWindow)->WaitFor();
    if (manager.GetDbM(0)->GetSongDb()->GetRecordCount() != kTracks) {
      state.SkipWithError("the rebuild missed tracks");
    }
  }
  state.counters["tracks"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kTracks, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
