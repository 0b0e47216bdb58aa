// Reads the tags of 500 WMA and 500 Ogg Vorbis files, with our readers (the
// Ogg one through OggDll) and with TagLib, and reports files per second; then
// edits the genre of every Ogg file through OggDll. The files are made once,
// in $TMPDIR/lumivox-wma-ogg-bench, and kept for later runs; the Ogg audio
// comes from sox and oggenc.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <asffile.h>
#include <tag.h>
#include <vorbisfile.h>

#include "bench/BenchSupport.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "player/tags/AsfHeader.h"
#include "player/tags/CommentEditor.h"
#include "player/tags/TagUpdate.h"
#include "player/tags/WMAfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 500;

struct Corpus {
  std::vector<std::string> wmaWin, wmaHost, oggWin, oggHost;
};

// An ASF object is its GUID, then a 64-bit size that counts the 24 bytes of GUID and size as well
// as the body; a 10-byte body gives a size of 34.
std::string AsfObject(const TAsfGuid& guid, const std::string& body) {
  TAsfWriter out;
  out.Guid(guid);
  out.U64(24 + body.size());
  out.Bytes(body);
  return out.Out();
}

// A stereo 44.1 kHz WMA file without tags: file and stream properties, then
// 20 KB standing for the data object.
std::string UntaggedWma() {
  TAsfWriter file;
  file.Bytes(std::string(16, '\x11'));
  for (int i = 0; i < 6; ++i) file.U64(0);  // file size, dates, counts, durations
  for (const std::uint32_t field : {2u, 3200u, 3200u}) file.U32(field);  // flags, packet sizes
  file.U32(128000);  // the maximum bit rate, at object offset 100
  TAsfWriter stream;
  stream.Guid(kAsfAudioMedia);
  stream.Bytes(std::string(16, '\0'));
  stream.U64(0);
  stream.U32(18);
  stream.U32(0);
  stream.U16(1);
  stream.U32(0);
  for (const std::uint32_t field : {0x0161u, 2u}) stream.U16(static_cast<std::uint16_t>(field));
  stream.U32(44100);
  stream.U32(16000);
  stream.Bytes(std::string(6, '\0'));
  const std::string objects = AsfObject(kAsfFileProperties, file.Out()) + AsfObject(kAsfStreamProperties, stream.Out());
  TAsfWriter header;
  header.Guid(kAsfHeaderObject);
  // 30 is the header object's own prefix: 16 bytes of GUID, 8 of size, 4 of child count and the 2
  // bytes written below. The count of 2 matches the two objects appended after them.
  header.U64(30 + objects.size());
  header.U32(2);
  header.Bytes("\x01\x02");
  header.Bytes(objects);
  // The 20000 filler bytes follow the header and belong to no object.
  return header.Out() + std::string(20000, '\x5A');
}

std::u16string Wide(const std::string& ascii) { return platform::codepage::toUtf16(ascii); }

void MakeWma(const std::string& winPath, const std::string& hostPath, int i) {
  std::ofstream(hostPath, std::ios::binary) << UntaggedWma();
  TWMAfile wma;
  wma.Title = Wide("Title of song " + std::to_string(i));
  wma.Artist = Wide("Artist " + std::to_string(i % 97));
  wma.Album = Wide("Album " + std::to_string(i % 31));
  wma.Year = Wide(std::to_string(1970 + i % 50));
  wma.Genre = u"Rock";
  wma.Track = 1 + i % 20;
  if (!wma.SaveToFile(winPath)) std::abort();
}

// The Ogg file gets no year or track number, only title, artist, album and genre; a non-empty
// ErrorText after the write aborts the run.
void MakeOgg(const std::string& winPath, const std::string& hostPath, const fs::path& source, int i) {
  fs::copy_file(source, hostPath, fs::copy_options::overwrite_existing);
  TCommentEditor editor(LUMIVOX_OGGDLL);
  editor.Values[TCommentEditor::kTitle] = "Title of song " + std::to_string(i);
  editor.Values[TCommentEditor::kArtist] = "Artist " + std::to_string(i % 97);
  editor.Values[TCommentEditor::kAlbum] = "Album " + std::to_string(i % 31);
  editor.Values[TCommentEditor::kGenre] = "Rock";
  editor.WriteToFile(winPath);
  if (!editor.ErrorText.empty()) std::abort();
}

Corpus MakeCorpus() {
  // On a later run ready() is already true, so neither the source nor the files are remade, but
  // the path lists below are still built because every benchmark needs them.
  const bench::KeptCorpus kept("lumivox-wma-ogg-bench");

  const fs::path source = kept.root() / "source.ogg";
  if (!kept.ready()) {
    // sox writes 3 seconds of stereo 16-bit pink noise at 22050 Hz as WAV to its standard output;
    // oggenc encodes it from standard input into source.ogg.
    const std::string command = "sox -n -r 22050 -b 16 -e signed-integer -c 2 -t wav - synth 3 pinknoise | oggenc -Q -o " +
                                source.string() + " -";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "sox and oggenc are needed to make the Ogg files\n");
      std::abort();
    }
  }
  Corpus corpus;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    // The names run from S0000 to S0499, so each file name fits the 8.3 form.
    std::snprintf(name, sizeof name, "S%04d", i);
    corpus.wmaWin.push_back(std::string("X:\\") + name + ".WMA");
    corpus.wmaHost.push_back((kept.files() / name).string() + ".WMA");
    corpus.oggWin.push_back(std::string("X:\\") + name + ".OGG");
    corpus.oggHost.push_back((kept.files() / name).string() + ".OGG");
    if (!kept.ready()) {
      MakeWma(corpus.wmaWin.back(), corpus.wmaHost.back(), i);
      MakeOgg(corpus.oggWin.back(), corpus.oggHost.back(), source, i);
    }
  }
  // The corpus is marked ready only after every file exists; an abort above leaves it unmarked, so
  // the next run makes the files again.
  kept.markReady();
  return corpus;
}

const Corpus& TheCorpus() {
  // As a function-local static, the corpus is built once per process, on the first benchmark's
  // setup and outside its timed loop.
  static const Corpus corpus = MakeCorpus();
  return corpus;
}

void BM_WmaOurReader(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  // One reader is reused for every file; DoNotOptimize on the title length keeps the read from
  // being discarded.
  TWMAfile wma;
  for (auto _ : state) {
    for (const std::string& path : corpus.wmaWin) {
      wma.ReadFromFile(path);
      benchmark::DoNotOptimize(wma.Title.size());
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_WmaOurReader)->Unit(benchmark::kMillisecond);

void BM_WmaTagLib(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  for (auto _ : state) {
    for (const std::string& path : corpus.wmaHost) {
      // The false argument tells TagLib not to read audio properties, so only the tag is parsed.
      TagLib::ASF::File file(path.c_str(), false);
      benchmark::DoNotOptimize(file.tag()->title().size());
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_WmaTagLib)->Unit(benchmark::kMillisecond);

void BM_OggOurReader(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  TCommentEditor editor(LUMIVOX_OGGDLL);
  for (auto _ : state) {
    for (const std::string& path : corpus.oggWin) {
      editor.ReadFromFile(path);
      benchmark::DoNotOptimize(editor.Values[TCommentEditor::kTitle].size());
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_OggOurReader)->Unit(benchmark::kMillisecond);

void BM_OggTagLib(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  for (auto _ : state) {
    for (const std::string& path : corpus.oggHost) {
      TagLib::Ogg::Vorbis::File file(path.c_str(), false);
      benchmark::DoNotOptimize(file.tag()->title().size());
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_OggTagLib)->Unit(benchmark::kMillisecond);

// The genre every file already has, as the tag editor writes it (read, keep,
// rebuild the headers): the files stay as they were made.
void BM_OggGenreEdit(benchmark::State& state) {
  // The edit writes "Rock", the genre MakeOgg already gave every file, so repeated iterations keep
  // meeting identical files.
  const Corpus& corpus = TheCorpus();
  TCommentEditor editor(LUMIVOX_OGGDLL);
  for (auto _ : state) {
    for (const std::string& path : corpus.oggWin) {
      // The designated initializer sets only Genre; every other field of TTagEdits keeps its
      // default value.
      if (!UpdateFileTags(editor, path, TTagEdits{.Genre = "Rock"})) std::abort();
    }
  }
  bench::ReportFilesPerSecond(state, kFiles);
}
BENCHMARK(BM_OggGenreEdit)->Unit(benchmark::kMillisecond);

}  // namespace
