#pragma once
// The body of a list database file: after the 512-byte header, a table of
// 8-byte entries that cuts the id list into browsable runs, an end marker,
// then the song record numbers.
//
//   512           8 x E   entries: mark 88 90, node number, first, last (u16 each)
//   512 + 8E      2       end marker A0 90
//   514 + 8E      2 x N   record numbers, u16 each
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "player/db/LDBFileHeader.h"

namespace ldb_layout {
inline constexpr std::size_t kTableOffset = ldb_header::kSize;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::size_t kEntryMark = 0;   // bytes 88 90
inline constexpr std::size_t kNodeNumber = 2;  // u16
inline constexpr std::size_t kFirst = 4;       // u16, FFFF without ids
inline constexpr std::size_t kLast = 6;        // u16 inclusive, FFFE without ids
inline constexpr std::size_t kEndMarkSize = 2;  // bytes A0 90
inline constexpr std::uint8_t kEntryMarkBytes[2] = {0x88, 0x90};
inline constexpr std::uint8_t kEndMarkBytes[2] = {0xA0, 0x90};
inline constexpr std::uint16_t kNoFirst = 0xFFFF;
inline constexpr std::uint16_t kNoLast = 0xFFFE;
}  // namespace ldb_layout

// One table entry: a top-level node (or, in the artist list, an album) and
// where its ids lie in the id body.
struct TLDBEntry {
  std::uint16_t nodeNumber;
  std::uint16_t first;
  std::uint16_t last;

  std::size_t IdCount() const { return last >= first ? std::size_t{last} - first + 1 : 0; }
};

// Consecutive entries with equal node numbers: one collection of a
// collection list. Its ids are count ids from position first.
struct TLDBRun {
  std::size_t first;
  std::size_t count;
};

// A list database file, decoded and checked.
struct TLDBImage {
  TLDBFileHeader header;
  std::vector<TLDBEntry> entries;
  std::vector<std::uint16_t> ids;

  std::vector<TLDBRun> Runs() const;
};

// Decodes a whole file. Nothing (a damaged file) when it is shorter than the
// header and end marker, has no end marker, does not hold the header's id
// count of ids after the marker, fails the body sum (table, marker and ids),
// has an entry reaching past the ids, or entries whose id counts do not add
// up to the id count. The header's own sum plays no part.
std::optional<TLDBImage> ParseLDBImage(std::string_view file);

// The file image: the kept header with its fields replaced, the entries, the
// end marker and the ids.
std::string ComposeLDBImage(const TLDBFileHeader& header, const std::vector<TLDBEntry>& entries,
                            const std::vector<std::uint16_t>& ids, std::uint32_t groupCount);
