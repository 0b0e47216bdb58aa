/*
 * Decodes and encodes list database files. ParseLDBImage finds the end marker, checks the id count
 * and body sum, then reads the entries and ids. ComposeLDBImage lays them out again and has the
 * header filled in last. Runs folds the entries into collection runs.
 */
#include "player/db/LDBImage.h"

#include <algorithm>

#include "player/files/ZqUtil.h"

namespace {

using namespace ldb_layout;

// Record numbers address the song database, whose count never reaches 65536,
// and entries address them by 16-bit positions.
constexpr std::uint64_t kMaxIds = 0xFFFF;

bool IsEndMark(const std::uint8_t* p) {
  return p[0] == kEndMarkBytes[0] && p[1] == kEndMarkBytes[1];
}

// The offset of the end marker: at the table start or 8, 16... bytes after
// it, wholly inside the file. Nothing when there is none.
std::optional<std::size_t> FindEndMark(const std::uint8_t* bytes, std::size_t size) {
  // Only offsets 512, 520, 528... are tried, and the first match wins; with three entries the
  // marker lies at 536.
  for (std::size_t pos = kTableOffset; pos + kEndMarkSize <= size; pos += kEntrySize) {
    if (IsEndMark(bytes + pos)) return pos;
  }
  return std::nullopt;
}

TLDBEntry ReadEntry(const std::uint8_t* p) {
  return {ReadU16(p + kNodeNumber), ReadU16(p + kFirst), ReadU16(p + kLast)};
}

void WriteEntry(std::uint8_t* p, const TLDBEntry& entry) {
  std::copy(std::begin(kEntryMarkBytes), std::end(kEntryMarkBytes), p + kEntryMark);
  WriteU16(p + kNodeNumber, entry.nodeNumber);
  WriteU16(p + kFirst, entry.first);
  WriteU16(p + kLast, entry.last);
}

}  // namespace

std::vector<TLDBRun> TLDBImage::Runs() const {
  std::vector<TLDBRun> runs;
  bool hasFirst = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TLDBEntry& entry = entries[i];
    // A run begins at the first entry and at each change of node number. Its start comes from its
    // first entry with ids, and a run of only empty entries stays {0, 0}.
    if (i == 0 || entry.nodeNumber != entries[i - 1].nodeNumber) {
      runs.push_back({0, 0});
      hasFirst = false;
    }
    const std::size_t count = entry.IdCount();
    if (count > 0 && !hasFirst) {
      runs.back().first = entry.first;
      hasFirst = true;
    }
    runs.back().count += count;
  }
  return runs;
}

std::optional<TLDBImage> ParseLDBImage(std::string_view file) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  const std::size_t size = file.size();
  // The minimum is 514 bytes: the header and an end marker with no entries.
  if (size < kTableOffset + kEndMarkSize) return std::nullopt;
  const std::optional<std::size_t> mark = FindEndMark(bytes, size);
  if (!mark) return std::nullopt;

  TLDBImage image{TLDBFileHeader(bytes), {}, {}};
  const std::uint64_t idCount = image.header.IdCount();
  const std::size_t bodyStart = *mark + kEndMarkSize;
  // Dividing the bytes after the marker avoids multiplying the count, and bytes beyond the ids are
  // allowed. With 62 bytes after the marker, up to 31 ids fit.
  if (idCount > kMaxIds || (size - bodyStart) / 2 < idCount) return std::nullopt;
  const std::size_t bodySize = static_cast<std::size_t>(idCount) * 2;
  const std::uint16_t sum = static_cast<std::uint16_t>(
      ByteSum16(bytes + kTableOffset, bodyStart - kTableOffset) + ByteSum16(bytes + bodyStart, bodySize));
  if (sum != image.header.BodySum()) return std::nullopt;

  std::uint64_t listed = 0;
  for (std::size_t pos = kTableOffset; pos < *mark; pos += kEntrySize) {
    const TLDBEntry entry = ReadEntry(bytes + pos);
    // Empty entries (first FFFF, last FFFE) skip this check. A non-empty entry must end before the
    // id count and adds last - first + 1 ids, so ids 10 to 12 add 3.
    if (entry.IdCount() > 0 && entry.last >= idCount) return std::nullopt;
    listed += entry.IdCount();
    image.entries.push_back(entry);
  }
  if (listed != idCount) return std::nullopt;

  image.ids.reserve(static_cast<std::size_t>(idCount));
  for (std::size_t pos = bodyStart; pos < bodyStart + bodySize; pos += 2) {
    image.ids.push_back(ReadU16(bytes + pos));
  }
  return image;
}

std::string ComposeLDBImage(const TLDBFileHeader& header, const std::vector<TLDBEntry>& entries,
                            const std::vector<std::uint16_t>& ids, std::uint32_t groupCount) {
  const std::size_t markAt = kTableOffset + entries.size() * kEntrySize;
  const std::size_t bodyStart = markAt + kEndMarkSize;
  std::string file(bodyStart + ids.size() * 2, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(file.data());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    WriteEntry(bytes + kTableOffset + i * kEntrySize, entries[i]);
  }
  std::copy(std::begin(kEndMarkBytes), std::end(kEndMarkBytes), bytes + markAt);
  for (std::size_t i = 0; i < ids.size(); ++i) WriteU16(bytes + bodyStart + i * 2, ids[i]);
  // The body sum is taken once the table, marker and ids are in place; WriteInto then fills the
  // header and computes its own sum.
  const std::uint16_t bodySum = CheckedBodySum(file);
  header.WriteInto(bytes, static_cast<std::uint32_t>(ids.size()),
                   static_cast<std::uint32_t>(entries.size()), groupCount, bodySum);
  return file;
}
