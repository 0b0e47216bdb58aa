// Send To Player of 1000 tagged tracks through the main window offscreen,
// from the click to the saved databases, into an empty player and into one
// whose music folder holds 4000 long-named tracks; beside it the same files
// copied by std::filesystem::copy_file and then filed by the rebuild worker
// (copy + rebuild), the way to the same databases without the window.
// Also the player's music list of 5000 and of 10000 songs shown by the
// Transfers tab.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/forms/MeridaneForm.h"
#include "bench/BenchSupport.h"
#include "bench/BenchWindow.h"
#include "bench/TaggedTracks.h"
#include "player/device/ZqDevManager.h"
#include "player/workers/ZqdbThread.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSent = 1000;
constexpr int kHeld = 4000;
constexpr int kListed = 5000;  // the player's default song limit
constexpr int kMostListed = 10000;

std::string SentName(int i) { return "Track " + std::to_string(i) + " sent by the transfers bench.mp3"; }
std::string HeldName(int i) { return "Track " + std::to_string(i) + " held by the player of the bench.mp3"; }

// A PC drive D: with tagged tracks in D:\MUSIC, and a player F: whose music
// folder holds tagged long-named tracks, with the databases a rebuild gives
// and empty contact and event stores; the Windows folder beside them. All
// in a temporary folder, removed at exit. The player takes its default
// number of songs, or the one given.
class BenchMachine {
 public:
  BenchMachine(int onPc, int onPlayer, std::uint16_t songLimit = 0)
      : player_(folder_.path() / "F"), pc_(folder_.path() / "D"), windows_(folder_.path() / "Windows") {
    fs::create_directories(player_ / "MYMUSIC" / "DB");
    fs::create_directories(windows_);
    bench::UsePlatformConfig(folder_.path(),
                             bench::DriveSection('F', player_, "label=VUDI DOR\nserial=5EED0048\ntype=removable\n") +
                                 bench::DriveSection('D', pc_, "type=fixed\n") + "[folders]\nwindows=" +
                                 windows_.string() + "\n[locale]\ncodepage=1252\n");
    bench::WriteDefaultProfile(player_, songLimit);
    fs::create_directories(pc_ / "MUSIC");
    fs::create_directories(player_ / "MYMUSIC" / "ZQ");
    for (int i = 0; i < onPc; ++i) PlaceTrack(pc_ / "MUSIC" / SentName(i), i, "Sent album");
    for (int i = 0; i < onPlayer; ++i) PlaceTrack(player_ / "MYMUSIC" / "ZQ" / HeldName(i), kSent + i, "Held album");
    fs::remove_all(pc_ / "STAGING");
    RebuildDatabases(true);
  }

  // The rebuild worker files every track on the player; the databases are saved.
  static void RebuildDatabases(bool withEmptyStores) {
    TZqdev_manager devices;
    TZqdbThread::Create(devices.GetDeviceSlot(0), platform::kNoWindow)->WaitFor();
    devices.GetDbM(0)->SaveAll();
    if (withEmptyStores) bench::SaveEmptyPimStores(devices);
  }

  const fs::path& player() const { return player_; }
  const fs::path& pc() const { return pc_; }

 private:
  // Tagged through the layer in a folder of its own, then moved into place
  // with no 8.3 name given yet, as a copied file comes: tagging it where
  // thousands lie would read that folder for every file.
  void PlaceTrack(const fs::path& target, int i, const std::string& album) const {
    bench::WriteTaggedStandIn(pc_ / "STAGING" / "TRACK.MP3", "D:\\STAGING\\TRACK.MP3", i, album);
    fs::rename(pc_ / "STAGING" / "TRACK.MP3", target);
  }

  bench::TempFolder folder_{"lumivox-transfers-bench"};
  fs::path player_;
  fs::path pc_;
  fs::path windows_;
};

// Sending asks nothing.
class NoPrompts : public TPrompts {
 public:
  int Exec(QDialog&) override { throw std::runtime_error("unexpected dialog"); }
  bool Execute(TFileChooser&) override { throw std::runtime_error("unexpected chooser"); }
};

// The cost of one more track: from the first track filed to the last, so
// without what a send costs once (starting, saving the databases).
class FilingClock {
 public:
  void Saw(int filed) {
    const auto now = std::chrono::steady_clock::now();
    if (filed >= 1 && !first_) first_ = now;
    if (filed == kSent && !last_) last_ = now;
  }
  double MicrosecondsPerTrack() const {
    if (!first_ || !last_) return 0;
    return std::chrono::duration<double, std::micro>(*last_ - *first_).count() / (kSent - 1);
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> first_;
  std::optional<std::chrono::steady_clock::time_point> last_;
};

void BM_SendToPlayer(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  const BenchMachine machine(kSent, held);
  NoPrompts prompts;
  bench::BenchWindow window(prompts);
  TTransferTab& tab = *window.Form().TransferTabSheet;
  // As the window opens on it: the player's music listed (BM_MusicList).
  tab.TransferTabSheetShow();
  if (!tab.TransferDirectoryListBox->SetDirectory("D:\\MUSIC\\")) throw std::runtime_error("no D:\\MUSIC");
  tab.TransferDirectoryListBoxChange();
  tab.TransferFileListBox->selectAll();
  const TZqGDb& songs = *window.Songs().GetSongDb();
  FilingClock filing;
  for (auto _ : state) {
    tab.TransferSendToPlayerBClick();
    while (window.Session().Workers().FileOp) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      filing.Saw(songs.GetRecordCount() - held);
    }
  }
  if (songs.GetRecordCount() != held + kSent) state.SkipWithError("tracks were not filed");
  bench::ReportFilesPerSecond(state, kSent);
  state.counters["per_track_us"] = filing.MicrosecondsPerTrack();
}
BENCHMARK(BM_SendToPlayer)->Arg(0)->Arg(kHeld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CopyThenRebuild(benchmark::State& state) {
  const int held = static_cast<int>(state.range(0));
  const BenchMachine machine(kSent, held);
  double copySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSent; ++i) {
      fs::copy_file(machine.pc() / "MUSIC" / SentName(i), machine.player() / "MYMUSIC" / "ZQ" / SentName(i));
    }
    copySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    BenchMachine::RebuildDatabases(false);
  }
  state.counters["copy_ms"] = copySeconds * 1000 / static_cast<double>(state.iterations());
  bench::ReportFilesPerSecond(state, kSent);
}
BENCHMARK(BM_CopyThenRebuild)->Arg(0)->Arg(kHeld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_MusicList(benchmark::State& state) {
  const int listed = static_cast<int>(state.range(0));
  const BenchMachine machine(0, listed, static_cast<std::uint16_t>(listed));
  NoPrompts prompts;
  bench::BenchWindow window(prompts);
  window.Session().LastFolder() = "D:\\";
  TTransferTab& tab = *window.Form().TransferTabSheet;
  for (auto _ : state) tab.TransferTabSheetShow();
  if (tab.TransferDevMusicListBox->count() != listed) state.SkipWithError("songs are missing from the list");
  bench::ReportFilesPerSecond(state, listed);
}
BENCHMARK(BM_MusicList)->Arg(kListed)->Arg(kMostListed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
