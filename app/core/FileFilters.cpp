#include "app/core/FileFilters.h"

#include <array>

#include "player/device/DeviceProfile.h"

namespace {

struct TFilterFormat {
  std::uint8_t flag;
  const char* extension;  // without the dot
};

constexpr std::array<TFilterFormat, 4> kFilterFormats = {{
    {kFormatMp3, "MP3"},
    {kFormatMp2, "MP2"},
    {kFormatWma, "WMA"},
    {kFormatOgg, "OGG"},
}};

}  // namespace

TFileFilters BuildFileFilters(const std::string& allAudioText, std::uint8_t formatFlags) {
  std::string allFiles;
  std::string perType;
  std::string extensions;
  for (const TFilterFormat& format : kFilterFormats) {
    if ((formatFlags & format.flag) == 0) continue;
    const std::string extension = format.extension;
    allFiles += "*." + extension + ";";
    perType += "|" + extension + " (*." + extension + ")|*." + extension;
    extensions += "|." + extension + "|." + extension;
  }
  if (!extensions.empty()) extensions.erase(0, 1);
  return {allAudioText + "|" + allFiles + perType, extensions};
}
