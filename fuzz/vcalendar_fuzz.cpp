// Hostile ".vcs" text through the vCalendar reader, then the writers and
// the cutting of the text by its events' blocks. What the writer makes of
// the events reads back as the same events, so writing them again gives the
// same file.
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
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  TvCalendarManager calendar;
  calendar.LoadFromStream(in);
  const std::string saved = Saved(calendar);
  std::string record;
  for (std::size_t i = 0; i < calendar.ItemCount(); ++i) {
    calendar.WriteEventRecord(i, record);
    // An event's own block comes out of the text, or is written anew in it.
    if (calendar.FindEventByRecord(record).value_or(i + 1) > i) std::abort();
    if (calendar.OnlyEvent(text, i).size() > size || calendar.WithoutEvent(text, i).size() >= size) std::abort();
    (void)calendar.WithEventRewritten(text, i);
  }
  if (!calendar.IsValid()) return 0;
  std::istringstream again(saved);
  calendar.LoadFromStream(again);
  if (Saved(calendar) != saved) std::abort();
  return 0;
}
