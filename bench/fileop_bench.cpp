// Copying 200 MB of files through the file-operation worker (progress by
// 1024-byte blocks, bytes in larger chunks, a hand-shake per file) and, in
// the same run, with a plain std::filesystem::copy_file loop. The worker must
// stay within a small factor of the plain copy. A bare loop of a read and a
// write per 1024-byte block through the platform layer shows why the worker
// moves its bytes in chunks.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/File.h"
#include "platform/Messages.h"
#include "player/workers/FileOpThread.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 20;
constexpr std::size_t kFileSize = 10 * 1024 * 1024;

// A PC drive D: holding the sources and a player drive F:, both in a
// temporary folder described by the layer's configuration file, removed at exit.
class BenchMachine {
 public:
  BenchMachine() {
    const fs::path& dir = folder_.path();
    fs::create_directories(dir / "D");
    fs::create_directories(dir / "F");
    bench::UsePlatformConfig(dir, bench::DriveSection('D', dir / "D", "type=fixed\n\n") +
                                      bench::DriveSection('F', dir / "F", "label=VUDI DOR\ntype=removable\n"));
    std::string bytes(kFileSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 4099);
    for (int i = 0; i < kFiles; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "S%02d.MP3", i);
      std::ofstream(dir / "D" / name, std::ios::binary) << bytes;
      sources.push_back(std::string("D:\\").append(name));
      targets.push_back(std::string("F:\\").append(name));
      hostSources.push_back(dir / "D" / name);
      hostTargets.push_back(dir / "F" / name);
    }
  }

  void removeTargets() const {
    for (const fs::path& target : hostTargets) fs::remove(target);
  }

  std::vector<std::string> sources;
  std::vector<std::string> targets;
  std::vector<fs::path> hostSources;
  std::vector<fs::path> hostTargets;

 private:
  bench::TempFolder folder_{"lumivox-fileop-bench"};
};

BenchMachine& Machine() {
  static BenchMachine machine;
  return machine;
}

void ReportBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFiles * kFileSize);
}

// The window acknowledges each completed file as soon as it hears of it.
void BM_WorkerCopy(benchmark::State& state) {
  BenchMachine& machine = Machine();
  std::atomic<TFileOpThread*> worker = nullptr;
  const platform::WindowRegistration window([&worker](const platform::Message& message) {
    TFileOpThread* running = worker.load();
    if (running != nullptr && message.wParam != 0 && message.lParam == 100) {
      running->AcknowledgedCount = running->CopiedCount.load();
    }
  });
  for (auto _ : state) {
    state.PauseTiming();
    machine.removeTargets();
    std::vector<std::string> targets = machine.targets;
    state.ResumeTiming();
    auto job = TFileOpThread::Create(window.handle(), machine.sources, &targets, kFiles, false);
    worker = job.get();
    job->Resume();
    if (job->WaitFor() != TFileOpThread::kSucceeded) state.SkipWithError("the worker's copy failed");
    worker = nullptr;
  }
  ReportBytes(state);
}
BENCHMARK(BM_WorkerCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainCopy(benchmark::State& state) {
  BenchMachine& machine = Machine();
  for (auto _ : state) {
    state.PauseTiming();
    machine.removeTargets();
    state.ResumeTiming();
    for (int i = 0; i < kFiles; ++i) fs::copy_file(machine.hostSources[i], machine.hostTargets[i]);
  }
  ReportBytes(state);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_BareBlockLoop(benchmark::State& state) {
  BenchMachine& machine = Machine();
  for (auto _ : state) {
    state.PauseTiming();
    machine.removeTargets();
    state.ResumeTiming();
    for (int i = 0; i < kFiles; ++i) {
      platform::File source = platform::File::open(machine.sources[i], platform::kAccessRead,
                                                   platform::kShareRead, platform::Disposition::OpenExisting);
      platform::File target = platform::File::open(machine.targets[i], platform::kAccessWrite,
                                                   platform::kShareNone, platform::Disposition::CreateAlways);
      char block[1024];
      std::size_t read = 0;
      while ((read = source.read(block, sizeof block).value_or(0)) > 0) target.write(block, read);
    }
  }
  ReportBytes(state);
}
BENCHMARK(BM_BareBlockLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
