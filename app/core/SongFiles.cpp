/*
 * Song-file helpers for a connected player. Paths and row texts come from the device's song
 * database records, and a double click opens a playable file with the desktop. Deletion removes
 * only files inside the player-data folder and outside the database folder. DeleteSongs resolves
 * every record's path before deleting any record, then removes files and records from the highest
 * index down.
 */
#include "app/core/SongFiles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/LongPaths.h"
#include "platform/Process.h"
#include "platform/TextCompare.h"
#include "player/device/ZqDev.h"
#include "player/files/ZqUtil.h"

namespace {

// The kinds a double click opens.
constexpr std::array<const char*, 6> kPlayable = {".MP2", ".MP3", ".WMA", ".OGG", ".WAV", ".VOC"};

// The path's components with "." dropped and ".." taking the one before
// away, joined again by backslashes; nothing when ".." climbs above the drive.
std::optional<std::string> ResolveDots(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('\\', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      // Requiring more than one part keeps the drive part. "C:\A\..\B" gives "C:\B", but "C:\.."
      // gives nothing.
      if (parts.size() <= 1) return std::nullopt;
      parts.pop_back();
    } else if (part != "." && !(part.empty() && !parts.empty())) {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& part : parts) resolved += (resolved.empty() ? "" : "\\") + part;
  return resolved;
}

std::string LastComponent(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

bool StartsWithFolder(const std::string& upperPath, const std::string& folder) {
  const std::string upperFolder = platform::text::upperAscii(WithTrailingBackslash(folder));
  // The strict > means the folder itself never counts as inside; only something beneath it does.
  return upperPath.size() > upperFolder.size() && upperPath.compare(0, upperFolder.size(), upperFolder) == 0;
}

}  // namespace

TZqGDb* SongDbOf(const TZqDev& device) {
  return device.GetDbM() != nullptr ? device.GetDbM()->GetSongDb() : nullptr;
}

std::string SongFilePath(const TZqDev& device, int record) {
  const TZqGDb* const songDb = SongDbOf(device);
  // No database or an out-of-range record gives an empty path, which DeleteSongs skips.
  if (songDb == nullptr || record < 0 || record >= songDb->GetRecordCount()) return {};
  return device.GetFolderPath(kFolderPlayerData) + songDb->GetRelativePath(record);
}

std::string ShownFileName(const std::string& path) { return LastComponent(platform::longPath(path).value_or(path)); }

std::string ShownFileName(const std::string& path, platform::LongPaths& longPaths) {
  return LastComponent(longPaths.of(path).value_or(path));
}

std::vector<std::string> SongRowTexts(const TZqDev& device, int record) {
  TZqGDb* const songDb = SongDbOf(device);
  TGdbRecStrings strings;
  if (songDb == nullptr || record < 0 || !songDb->GetRecordStrings(record, strings)) return {};
  std::vector<std::string> texts = {strings.Field(kGdbTitle), strings.Field(kGdbArtist),
                                    strings.Field(kGdbAlbum), strings.Field(kGdbGenre)};
  // The year column exists only on devices with this profile flag, so a row has 5 or 6 texts.
  if (device.HasFlag(kProfileYearField)) texts.push_back(strings.Field(kGdbYear));
  texts.push_back(ShownFileName(SongFilePath(device, record)));
  return texts;
}

void PlayFile(const std::string& path) {
  const std::string extension = UpperCaseAnsi(ExtensionOf(path));
  const bool playable = std::find(kPlayable.begin(), kPlayable.end(), extension) != kPlayable.end();
  if (playable && platform::fileExists(path)) platform::openDocument(path);
}

void PlaySongRecord(const TZqDev& device, int record) { PlayFile(SongFilePath(device, record)); }

bool MayDeleteSongFile(const TZqDev& device, const std::string& path) {
  const std::optional<std::string> resolved = ResolveDots(path);
  if (!resolved) return false;
  const std::string upperPath = platform::text::upperAscii(*resolved);
  return StartsWithFolder(upperPath, device.GetFolderPath(kFolderPlayerData)) &&
         !StartsWithFolder(upperPath, device.GetFolderPath(kFolderDb));
}

bool DeleteSongFileIfPresent(const TZqDev& device, const std::string& path) {
  // A missing file, or one outside the allowed folders, counts as success; only a failed delete
  // gives False.
  if (!platform::fileExists(path) || !MayDeleteSongFile(device, path)) return true;
  return platform::deleteFile(path);
}

bool DeleteSongs(TZqDbM& songs, const TZqDev& device, std::vector<int> records) {
  records.erase(std::remove(records.begin(), records.end(), -1), records.end());
  // In descending order every index still to delete is lower than any already deleted. For
  // example, {2,5,-1,5} becomes {5,2}.
  std::sort(records.begin(), records.end(), std::greater<>());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  std::vector<std::string> paths;
  // Paths are taken before any record is deleted, because SongFilePath reads the database that the
  // loop below changes.
  for (const int record : records) paths.push_back(SongFilePath(device, record));

  bool allDeleted = true;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!paths[i].empty() && !DeleteSongFileIfPresent(device, paths[i])) allDeleted = false;
    songs.DeleteRecord(records[i]);
  }
  return allDeleted;
}
