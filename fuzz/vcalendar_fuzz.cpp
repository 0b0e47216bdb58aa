// Hostile ".vcs" text through the vCalendar reader, then the writers.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "player/pim/vCalendarManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  TvCalendarManager calendar;
  calendar.LoadFromStream(in);
  std::ostringstream out;
  calendar.SaveToStream(out);
  std::string record;
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) calendar.WriteEventRecord(i, record);
  return 0;
}
