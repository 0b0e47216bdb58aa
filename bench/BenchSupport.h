#pragma once
// What the benchmarks share: temporary folders and players for the platform
// layer (a folder holding the drives' folders and the layer's configuration
// file, removed at exit; a player's default profile), corpus folders kept
// between runs, and a counter of files per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/private/Config.h"
#include "platform/Drives.h"
#include "platform/LittleEndian.h"
#include "player/device/DeviceProfile.h"

namespace bench {

// A new folder prefix-XXXXXX under the system's temporary folder, removed
// with everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::string dir = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(dir.data()) == nullptr) throw std::runtime_error("cannot create " + dir);
    path_ = dir;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One drive of the layer's configuration file: its letter, its host folder,
// then the further lines ("label=...\ntype=removable\n").
inline std::string DriveSection(char letter, const std::filesystem::path& host, const std::string& lines) {
  return std::string("[drive ") + letter + "]\npath=" + host.string() + "\n" + lines;
}

// Writes the layer's configuration file platform.ini into the folder, points
// LUMIVOX_PLATFORM at it and has the layer read it and its drives again.
inline void UsePlatformConfig(const std::filesystem::path& folder, const std::string& text) {
  std::ofstream(folder / "platform.ini") << text;
  setenv("LUMIVOX_PLATFORM", (folder / "platform.ini").c_str(), 1);
  platform::reloadConfig();
  platform::rescanDrives();
}

// Writes a player's profile as all zeros, sealed: the player's defaults
// (5000 songs, MP3 and WMA, no year field, two folder levels), but for the
// song limit when one is given.
inline void WriteDefaultProfile(const std::filesystem::path& playerRoot, std::uint16_t songLimit = 0) {
  TProfileImage profile{};
  platform::le::write16(profile.data() + profile_layout::kSongLimit, songLimit);
  SealProfile(profile);
  std::ofstream(playerRoot / "MYMUSIC" / "DB" / "IDENTI~1.PRF", std::ios::binary)
      .write(reinterpret_cast<const char*>(profile.data()), profile.size());
}

// A player drive in a temporary folder, the layer's only drive: labelled
// "VUDI DOR", removable, with its MYMUSIC\DB folder; removed at exit.
// driveLines go into the drive's section (a serial), configLines after it
// (a locale).
class TempPlayer {
 public:
  TempPlayer(char letter, const std::string& prefix, const std::string& driveLines = {},
             const std::string& configLines = {})
      : folder_(prefix), root_(folder_.path() / std::string(1, letter)) {
    std::filesystem::create_directories(root_ / "MYMUSIC" / "DB");
    UsePlatformConfig(folder_.path(),
                      DriveSection(letter, root_, "label=VUDI DOR\n" + driveLines + "type=removable\n") +
                          configLines);
  }

  // The host folder of the drive's root.
  const std::filesystem::path& root() const { return root_; }

  void WriteDefaultProfile(std::uint16_t songLimit = 0) const { bench::WriteDefaultProfile(root_, songLimit); }

 private:
  TempFolder folder_;
  std::filesystem::path root_;
};

// A corpus of files made once and kept for later runs in $TMPDIR/name (or
// /tmp/name); the layer sees its "files" folder as the fixed drive X:.
class KeptCorpus {
 public:
  explicit KeptCorpus(const std::string& name) : root_(TempRoot() / name), files_(root_ / "files") {
    std::filesystem::create_directories(files_);
    UsePlatformConfig(root_, DriveSection('X', files_, "type=fixed\n"));
    ready_ = std::filesystem::exists(root_ / "ready");
  }

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& files() const { return files_; }
  // True when an earlier run made every file.
  bool ready() const { return ready_; }
  // Tells later runs that every file is made.
  void markReady() const { std::ofstream(root_ / "ready") << ""; }

 private:
  static std::filesystem::path TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }

  std::filesystem::path root_;
  std::filesystem::path files_;
  bool ready_ = false;
};

// Reports how many files a second the benchmark went through, files an iteration.
inline void ReportFilesPerSecond(benchmark::State& state, int files) {
  state.counters["files/s"] = benchmark::Counter(files, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace bench
