#pragma once
// Tagged stand-ins for tracks: 4 KiB where the audio would be (the tag
// readers look only at the tags), tagged by our ID3v2 writer with a title,
// an artist of 120, the album, a genre, a track number and a year.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "player/tags/ID3v2.h"

namespace bench {

inline constexpr std::size_t kStandInAudioBytes = 4096;

// Writes track number i at the host path, which the layer knows as winPath.
inline void WriteTaggedStandIn(const std::filesystem::path& hostPath, const std::string& winPath, int i,
                               const std::string& album) {
  std::filesystem::create_directories(hostPath.parent_path());
  std::ofstream(hostPath, std::ios::binary) << std::string(kStandInAudioBytes, '\xAA');
  TID3v2 tag;
  tag.SetTitle("Song number " + std::to_string(i));
  tag.SetArtist("Artist " + std::to_string(i % 120));
  tag.SetAlbum(album);
  tag.SetGenre("Rock");
  tag.SetTrack(std::to_string(i / 50 % 99 + 1));
  tag.SetYear("2004");
  if (!tag.SaveToFile(winPath)) throw std::runtime_error("cannot tag " + winPath);
}

}  // namespace bench
