// Rebuilding the databases of a player that holds 5000 tagged tracks (its
// default song limit) in 50 album folders, by the rebuild worker: the search
// with its 8.3 names, the tags of every track, the song database and the
// five lists. Reports tracks per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "player/workers/ZqdbThread.h"
#include "player/device/DeviceProfile.h"
#include "player/device/ZqDevManager.h"
#include "player/tags/ID3v2.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTracks = 5000;
constexpr int kAlbums = 50;
// Stands in for the audio: the tag readers only look at the tags.
constexpr std::size_t kAudioBytes = 4096;

// A player drive F: in a temporary folder, described by the layer's
// configuration file, its tracks tagged by our ID3v2 writer; removed at exit.
class BenchPlayer {
 public:
  BenchPlayer() {
    // A profile of zeros: the player's defaults (5000 songs, MP3 and WMA, two folder levels).
    TProfileImage profile{};
    SealProfile(profile);
    std::ofstream(player_.root() / "MYMUSIC" / "DB" / "IDENTI~1.PRF", std::ios::binary)
        .write(reinterpret_cast<const char*>(profile.data()), profile.size());
    for (int i = 0; i < kTracks; ++i) AddTrack(i);
  }

 private:
  void AddTrack(int i) const {
    const int album = i % kAlbums;
    const std::string albumFolder = "Album " + std::to_string(album);
    const std::string name = "Track " + std::to_string(i) + " of the bench.mp3";
    fs::create_directories(player_.root() / "MYMUSIC" / "ZQ" / albumFolder);
    std::ofstream(player_.root() / "MYMUSIC" / "ZQ" / albumFolder / name, std::ios::binary)
        << std::string(kAudioBytes, '\xAA');
    TID3v2 tag;
    tag.SetTitle("Song number " + std::to_string(i));
    tag.SetArtist("Artist " + std::to_string(i % 120));
    tag.SetAlbum(albumFolder);
    tag.SetGenre("Rock");
    tag.SetTrack(std::to_string(i / kAlbums % 99 + 1));
    tag.SetYear("2004");
    if (!tag.SaveToFile("F:\\MYMUSIC\\ZQ\\" + albumFolder + "\\" + name)) {
      throw std::runtime_error("cannot tag " + name);
    }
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
