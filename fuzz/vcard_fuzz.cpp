// Hostile ".vcf" text through the vCard reader, then the writers.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "player/pim/vCardManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  TvCardManager card;
  card.LoadFromStream(in);
  std::ostringstream out;
  card.SaveToStream(out);
  TContactRecordHeader header;
  std::string text;
  card.BuildDeviceRecord(header, text);
  return 0;
}
