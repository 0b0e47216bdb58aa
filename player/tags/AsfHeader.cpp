/*
 * Bounds-checked little-endian reading and writing of ASF bytes, and walks over the top-level
 * objects of the Header Object and the nested objects of the Header Extension Object. TAsfReader
 * keeps a position and an ok flag that turns false at the first read past the end and stays false.
 * Failed reads return empty bytes, so numbers read as 0, and callers check Ok() once after a run
 * of reads. Both walks rely on ObjectAt, which reads an object's GUID and 64-bit size and returns
 * the object only when it fits in the given bytes.
 */
#include "player/tags/AsfHeader.h"

#include <algorithm>

TAsfReader::TAsfReader(std::string_view bytes, std::size_t position)
    : bytes_(bytes), position_(position), ok_(position <= bytes.size()) {}

std::string_view TAsfReader::Bytes(std::size_t count) {
  // The position never exceeds the size, so the subtraction cannot wrap; after a failure every
  // later read stays empty.
  if (!ok_ || count > bytes_.size() - position_) {
    ok_ = false;
    return {};
  }
  const std::string_view taken = bytes_.substr(position_, count);
  position_ += count;
  return taken;
}

namespace {

std::uint64_t LittleEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  // Bytes are taken from last to first, so "34 12" gives 0x1234, and an empty view gives 0.
  for (std::size_t i = bytes.size(); i > 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[i - 1]);
  }
  return value;
}

void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::uint16_t TAsfReader::U16() { return static_cast<std::uint16_t>(LittleEndian(Bytes(2))); }
std::uint32_t TAsfReader::U32() { return static_cast<std::uint32_t>(LittleEndian(Bytes(4))); }
std::uint64_t TAsfReader::U64() { return LittleEndian(Bytes(8)); }

TAsfGuid TAsfReader::Guid() {
  TAsfGuid guid{};
  const std::string_view bytes = Bytes(guid.size());
  std::copy(bytes.begin(), bytes.end(), guid.begin());
  return guid;
}

std::u16string TAsfReader::WideString(std::size_t byteLength, std::size_t maxChars) {
  const std::string_view bytes = Bytes(byteLength);
  std::u16string text;
  // The full byte length is consumed even when fewer characters are kept, and an odd last byte is
  // dropped.
  const std::size_t count = std::min(bytes.size() / 2, maxChars);
  text.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    text += static_cast<char16_t>(LittleEndian(bytes.substr(2 * i, 2)));
  }
  return text;
}

void TAsfWriter::U16(std::uint16_t value) { AppendLittleEndian(out_, value, 2); }
void TAsfWriter::U32(std::uint32_t value) { AppendLittleEndian(out_, value, 4); }
void TAsfWriter::U64(std::uint64_t value) { AppendLittleEndian(out_, value, 8); }
void TAsfWriter::Guid(const TAsfGuid& guid) { out_.append(guid.begin(), guid.end()); }
void TAsfWriter::Bytes(std::string_view bytes) { out_.append(bytes); }

void TAsfWriter::WideBytes(std::u16string_view text) {
  for (const char16_t c : text) AppendLittleEndian(out_, c, 2);
}

bool StartsWithAsfHeader(std::string_view bytes) {
  TAsfReader reader(bytes);
  return reader.Guid() == kAsfHeaderObject && reader.Ok();
}

std::optional<std::uint64_t> AsfHeaderSize(std::string_view fileStart, std::uint64_t fileSize,
                                           std::uint64_t maxSize) {
  TAsfReader reader(fileStart, kAsfObjectSize);
  const std::uint64_t size = reader.U64();
  // The declared size must cover at least the part before the child objects, and must fit both the
  // file and the caller's limit.
  if (!reader.Ok() || size < kAsfHeaderObjects || size > fileSize || size > maxSize) return std::nullopt;
  return size;
}

namespace {

// The object starting at the position, when it lies within the bytes.
std::optional<TAsfObject> ObjectAt(std::string_view bytes, std::size_t position) {
  TAsfReader head(bytes, position);
  const TAsfGuid guid = head.Guid();
  const std::uint64_t size = head.U64();
  // Ok() is tested first, so the subtraction runs only when position lies within the bytes; a size
  // smaller than the object head is rejected.
  if (!head.Ok() || size < kAsfObjectData || size > bytes.size() - position) return std::nullopt;
  return TAsfObject{guid, bytes.substr(position, size)};
}

}  // namespace

std::optional<TAsfHeader> WalkAsfHeader(std::string_view header) {
  TAsfReader reader(header, kAsfHeaderObjectCount);
  const std::uint32_t count = reader.U32();
  TAsfHeader walk;
  walk.Reserved = reader.Bytes(kAsfHeaderObjects - kAsfHeaderReserved);
  if (!reader.Ok()) return std::nullopt;
  std::size_t position = kAsfHeaderObjects;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto object = ObjectAt(header, position);
    if (!object) return std::nullopt;
    walk.Objects.push_back(*object);
    // Each object starts where the last one ends. The declared count, not the header's size,
    // bounds the walk, and EndOfObjects tells the caller where the walked objects stop.
    position += object->Bytes.size();
  }
  walk.EndOfObjects = position;
  return walk;
}

std::optional<std::vector<TAsfObject>> WalkAsfExtension(std::string_view extension) {
  TAsfReader reader(extension, kAsfExtensionDataSize);
  const std::uint32_t dataSize = reader.U32();
  if (!reader.Ok() || dataSize > extension.size() - kAsfExtensionObjects) return std::nullopt;
  const std::string_view data = extension.substr(kAsfExtensionObjects, dataSize);
  std::vector<TAsfObject> objects;
  // Here the data size bounds the walk: objects are read until they fill it exactly, and any
  // object crossing its end fails the whole walk.
  for (std::size_t position = 0; position < data.size();) {
    const auto object = ObjectAt(data, position);
    if (!object) return std::nullopt;
    objects.push_back(*object);
    position += object->Bytes.size();
  }
  return objects;
}
