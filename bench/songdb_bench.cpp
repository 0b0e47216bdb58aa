// The song database at the player's default song limit: open, wildcard
// search, adding every record, save. Together they must stay far below a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "player/db/ZqGDb.h"

namespace {

constexpr int kTracks = 5000;

const std::string kMusicRoot = "E:\\MYMUSIC\\";
const std::string kDbFile = "E:\\MYMUSIC\\DB\\ZQ.GDD";

TGdbRecStrings Track(int i) {
  const std::string n = std::to_string(i);
  TGdbRecStrings strings;
  strings.byKind = {"\\ZQ\\ALBUM" + std::to_string(i % 50) + "\\", "TR" + n + ".MP3",
                    "Song number " + n, "Album " + std::to_string(i % 50),
                    "Artist " + std::to_string(i % 120), "Rock", "07", "2004", ""};
  return strings;
}

std::unique_ptr<TZqGDb> OpenDb() {
  return std::make_unique<TZqGDb>(kMusicRoot, kDbFile, kTracks, kGdbAllKinds, kGdbDefaultDirLayer);
}

void AddTracks(TZqGDb& db) {
  for (int i = 0; i < kTracks; ++i) db.AddRecord(Track(i));
}

// A player drive E: in a temporary folder, described by the layer's
// configuration file and removed at exit, with a saved database of kTracks records.
bench::TempPlayer& Player() {
  static bench::TempPlayer player('E', "lumivox-bench", {}, "\n[locale]\ncodepage=1252\n");
  static const bool filled = [] {
    auto db = OpenDb();
    db->Clear();
    AddTracks(*db);
    return db->Save();
  }();
  if (!filled) throw std::runtime_error("the benchmark database was not saved");
  return player;
}

void BM_Open(benchmark::State& state) {
  Player();
  for (auto _ : state) {
    auto db = OpenDb();
    if (db->GetRecordCount() != kTracks) state.SkipWithError("database not loaded");
    benchmark::DoNotOptimize(db);
  }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_SearchWildcard(benchmark::State& state) {
  Player();
  const auto db = OpenDb();
  TId3Info criteria;
  criteria.title = "Song*7";
  criteria.artist = "art?st*";
  for (auto _ : state) {
    benchmark::DoNotOptimize(db->Search(criteria, kTracks));
  }
}
BENCHMARK(BM_SearchWildcard)->Unit(benchmark::kMillisecond);

void BM_Add5000(benchmark::State& state) {
  Player();
  auto db = OpenDb();
  for (auto _ : state) {
    db->Clear();
    AddTracks(*db);
    if (db->GetRecordCount() != kTracks) state.SkipWithError("records refused");
  }
}
BENCHMARK(BM_Add5000)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
  Player();
  auto db = OpenDb();
  for (auto _ : state) {
    if (!db->Save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace
