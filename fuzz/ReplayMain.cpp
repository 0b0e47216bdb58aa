// A fuzz target without libFuzzer: its entry point runs once over each file
// given, or over every file of each folder given, under the build's own
// sanitizers. The tests replay the seeds and the inputs that once broke a
// parser this way, so a fault that comes back fails the ordinary test run.
//   <format>_fuzz FILE-OR-FOLDER...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files named, a folder standing for the files in it, in name order.
std::vector<fs::path> InputsOf(const fs::path& path) {
  if (!fs::is_directory(path)) return {path};
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the input from a heap block of exactly its size, as libFuzzer does,
// so that a read past its end is caught.
bool Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::uint8_t empty = 0;
  LLVMFuzzerTestOneInput(bytes.empty() ? &empty : bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const fs::path& file : InputsOf(argv[i])) {
      if (!Replay(file)) {
        std::cerr << "cannot read " << file << "\n";
        return 1;
      }
      std::cout << "replayed " << file.string() << "\n";
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::cerr << "no input to replay\n";
    return 1;
  }
  return 0;
}
