#pragma once
// The Transfers tab's file kinds, from the player's music formats: the file
// list's filter ("All Audio File|*.MP3;*.WMA;|MP3 (*.MP3)|*.MP3|...",
// description and pattern pairs joined by "|"), the search box's extensions
// (".MP3|.MP3|.WMA|.WMA") and the files a drop sends. The formats are taken in
// the order MP3, MP2, WMA, OGG; WAV files are never offered, but a player that
// plays them takes them dropped.
#include <cstdint>
#include <string>

struct TFileFilters {
  std::string fileFilter;
  std::string searchExtensions;
};

// allAudioText: the text of "CBX_FILTER_ALL"; formatFlags: the profile's
// format bits (bit 0 MP2, 1 MP3, 2 WMA, 3 OGG, 4 WAV).
TFileFilters BuildFileFilters(const std::string& allAudioText, std::uint8_t formatFlags);

// True when the upper-case extension (".MP3") names a format of the flags.
bool IsPlayerFormat(const std::string& upperExtension, std::uint8_t formatFlags);
