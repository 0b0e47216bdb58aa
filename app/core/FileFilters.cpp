/*
 * Builds the Transfers tab's filter and search-extension strings from the profile's format bits,
 * walking the format table in its fixed order. IsPlayerFormat tests one extension against the same
 * table, WAV included.
 */
#include "app/core/FileFilters.h"

#include <algorithm>
#include <array>

#include "player/device/DeviceProfile.h"

namespace {

struct TFilterFormat {
  std::uint8_t flag;
  const char* extension;  // without the dot
};

constexpr std::array<TFilterFormat, 5> kFilterFormats = {{
    {kFormatMp3, "MP3"},
    {kFormatMp2, "MP2"},
    {kFormatWma, "WMA"},
    {kFormatOgg, "OGG"},
    {kFormatWav, "WAV"},
}};

}  // namespace

TFileFilters BuildFileFilters(const std::string& allAudioText, std::uint8_t formatFlags) {
  std::string allFiles;
  std::string perType;
  std::string extensions;
  for (const TFilterFormat& format : kFilterFormats) {
    // WAV is left out even when the player supports it.
    if ((formatFlags & format.flag) == 0 || format.flag == kFormatWav) continue;
    const std::string extension = format.extension;
    allFiles += "*." + extension + ";";
    // For example, MP3 and WMA bits give "All|*.MP3;*.WMA;|MP3 (*.MP3)|*.MP3|WMA (*.WMA)|*.WMA"
    // and ".MP3|.MP3|.WMA|.WMA".
    perType += "|" + extension + " (*." + extension + ")|*." + extension;
    extensions += "|." + extension + "|." + extension;
  }
  // This drops the leading "|" from the first pair.
  if (!extensions.empty()) extensions.erase(0, 1);
  return {allAudioText + "|" + allFiles + perType, extensions};
}

bool IsPlayerFormat(const std::string& upperExtension, std::uint8_t formatFlags) {
  return std::any_of(kFilterFormats.begin(), kFilterFormats.end(), [&](const TFilterFormat& format) {
    // The comparison is case-sensitive, so the caller must pass the extension upper-cased.
    return (formatFlags & format.flag) != 0 && upperExtension == std::string(".") + format.extension;
  });
}
