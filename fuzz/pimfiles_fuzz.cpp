// Hostile index, package and name-index files: the same bytes are read as
// each kind, and every entry and record they point at is read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/pim/FNI.h"
#include "player/pim/PGI.h"
#include "player/pim/PKG.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string image(reinterpret_cast<const char*>(data), size);
  TPGI pgi("", "");
  pgi.LoadImage(image);
  TPKG pkg("", "");
  pkg.LoadImage(image);
  TFNI fni("", "");
  fni.LoadText(image);
  if (!pgi.IsValid()) return 0;
  std::string entry;
  std::string record;
  for (std::uint32_t i = 0; i < pgi.EntryCount() && pgi.ReadEntry(i, entry); ++i) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry.data());
    const TContactIndexEntry contact = TContactIndexEntry::ReadFrom(bytes);
    const TEventIndexEntry event = TEventIndexEntry::ReadFrom(bytes);
    if (const auto start = contact.RecordStart(); start && *start <= contact.lastByte) {
      pkg.ReadRecord(*start, std::uint64_t{contact.lastByte} - *start + 1, record);
    }
    if (event.firstByte <= event.lastByte) {
      pkg.ReadRecord(event.firstByte, std::uint64_t{event.lastByte} - event.firstByte + 1, record);
    }
  }
  return 0;
}
