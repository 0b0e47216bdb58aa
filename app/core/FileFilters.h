#pragma once
// The Transfers tab's file filters, built from the player's music formats:
// the file list's filter ("All Audio File|*.MP3;*.WMA;|MP3 (*.MP3)|*.MP3|...",
// description and pattern pairs joined by "|") and the search box's
// extensions (".MP3|.MP3|.WMA|.WMA"). The formats are taken in the order
// MP3, MP2, WMA, OGG; WAV files are never offered.
#include <cstdint>
#include <string>

struct TFileFilters {
  std::string fileFilter;
  std::string searchExtensions;
};

// allAudioText: the text of "CBX_FILTER_ALL"; formatFlags: the profile's
// format bits (bit 0 MP2, 1 MP3, 2 WMA, 3 OGG).
TFileFilters BuildFileFilters(const std::string& allAudioText, std::uint8_t formatFlags);
