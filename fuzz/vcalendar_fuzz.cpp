// Hostile ".vcs" text through the vCalendar reader, then the writers. What
// the writer makes of the events reads back as the same events, so writing
// them again gives the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "player/pim/vCalendarManager.h"

namespace {

std::string Saved(const TvCalendarManager& calendar) {
  std::ostringstream out;
  calendar.SaveToStream(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  TvCalendarManager calendar;
  calendar.LoadFromStream(in);
  const std::string saved = Saved(calendar);
  std::string record;
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) calendar.WriteEventRecord(i, record);
  if (!calendar.IsValid()) return 0;
  std::istringstream again(saved);
  calendar.LoadFromStream(again);
  if (Saved(calendar) != saved) std::abort();
  return 0;
}
