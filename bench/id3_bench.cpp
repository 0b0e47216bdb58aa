// Reads the ID3v2 and ID3v1 tags of 2000 tagged MP3 files, with our readers
// and with TagLib, and reports files per second for both; then edits the
// genre of every file as the tag editor does (read, keep, write in place). The
// files are made once, in $TMPDIR/lumivox-id3-bench, and kept for later runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <id3v1tag.h>
#include <mpegfile.h>
#include <tag.h>

#include "bench/BenchSupport.h"
#include "player/tags/ID3v1.h"
#include "player/tags/ID3v2.h"
#include "player/tags/TagUpdate.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr int kAudioFrames = 20;
// An MPEG-1 layer III frame at 128 kbit/s and 44.1 kHz: 417 bytes.
constexpr std::size_t kFrameBytes = 417;

struct Corpus {
  std::vector<std::string> winPaths;
  std::vector<std::string> hostPaths;
};

std::string SilentAudio() {
  std::string audio;
  for (int i = 0; i < kAudioFrames; ++i) {
    std::string frame(kFrameBytes, '\0');
    frame.replace(0, 4, "\xFF\xFB\x90\x64");
    audio += frame;
  }
  return audio;
}

void TagFile(const std::string& winPath, int i) {
  TID3v2 v2;
  v2.SetTitle("Title of song " + std::to_string(i));
  v2.SetArtist("Artist " + std::to_string(i % 97));
  v2.SetAlbum("Album " + std::to_string(i % 31));
  v2.SetYear(std::to_string(1970 + i % 50));
  v2.SetGenre("Rock");
  v2.SetTrack(std::to_string(1 + i % 20));
  TID3v1 v1;
  v1.SetTitle(v2.Title());
  v1.SetArtist(v2.Artist());
  v1.SetAlbum(v2.Album());
  v1.SetGenre("Rock");
  if (!v2.SaveToFile(winPath) || !v1.SaveToFile(winPath)) std::abort();
}

Corpus MakeCorpus() {
  const bench::KeptCorpus kept("lumivox-id3-bench");

  Corpus corpus;
  const std::string audio = SilentAudio();
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%04d.MP3", i);
    corpus.winPaths.push_back(std::string("X:\\") + name);
    corpus.hostPaths.push_back((kept.files() / name).string());
    if (!kept.ready()) {
      std::ofstream(corpus.hostPaths.back(), std::ios::binary) << audio;
      TagFile(corpus.winPaths.back(), i);
    }
  }
  kept.markReady();
  return corpus;
}

const Corpus& TheCorpus() {
  static const Corpus corpus = MakeCorpus();
  return corpus;
}

void BM_OurReaders(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  TID3v2 v2;
  TID3v1 v1;
  for (auto _ : state) {
    for (const std::string& path : corpus.winPaths) {
      v2.ReadFromFile(path);
      v1.ReadFromFile(path);
      benchmark::DoNotOptimize(v2.Title().size() + v1.Title().size());
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_OurReaders)->Unit(benchmark::kMillisecond);

void BM_TagLib(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  for (auto _ : state) {
    for (const std::string& path : corpus.hostPaths) {
      TagLib::MPEG::File file(path.c_str(), false);
      benchmark::DoNotOptimize(file.tag()->title().size() + file.ID3v1Tag()->title().size());
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_TagLib)->Unit(benchmark::kMillisecond);

// The genre every file already has: the files stay as they were made.
void BM_OurGenreEdit(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  TID3v2 v2;
  TID3v1 v1;
  for (auto _ : state) {
    for (const std::string& path : corpus.winPaths) {
      if (!UpdateMpegFileTags(v2, v1, path, TTagEdits{.Genre = "Rock"})) std::abort();
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_OurGenreEdit)->Unit(benchmark::kMillisecond);

}  // namespace
