#pragma once
// The ASF header object of a WMA file: the GUIDs of the objects the WMA tags
// use, a bounded reader and a writer of little-endian fields, and the walk
// over the objects. Every read is bounded by the bytes given: a damaged
// header reads as a failure, never past its end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TAsfGuid = std::array<std::uint8_t, 16>;

// A GUID as the ASF format document writes it (D1-D2-D3-D4), in its on-disk
// byte order: the first three fields little-endian, the last eight bytes as written.
constexpr TAsfGuid MakeAsfGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint64_t d4) {
  TAsfGuid guid{};
  for (int i = 0; i < 4; ++i) guid[i] = static_cast<std::uint8_t>(d1 >> (8 * i));
  for (int i = 0; i < 2; ++i) guid[4 + i] = static_cast<std::uint8_t>(d2 >> (8 * i));
  for (int i = 0; i < 2; ++i) guid[6 + i] = static_cast<std::uint8_t>(d3 >> (8 * i));
  for (int i = 0; i < 8; ++i) guid[8 + i] = static_cast<std::uint8_t>(d4 >> (8 * (7 - i)));
  return guid;
}

inline constexpr TAsfGuid kAsfHeaderObject = MakeAsfGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
inline constexpr TAsfGuid kAsfFileProperties = MakeAsfGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
inline constexpr TAsfGuid kAsfStreamProperties = MakeAsfGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365);
inline constexpr TAsfGuid kAsfContentDescription = MakeAsfGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
inline constexpr TAsfGuid kAsfExtendedContentDescription =
    MakeAsfGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
inline constexpr TAsfGuid kAsfAudioMedia = MakeAsfGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);
inline constexpr TAsfGuid kAsfHeaderExtension = MakeAsfGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365);
// Objects inside the Header Extension Object.
inline constexpr TAsfGuid kAsfMetadata = MakeAsfGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467AA8C44FA4CCA);
inline constexpr TAsfGuid kAsfMetadataLibrary = MakeAsfGuid(0x44231C94, 0x9498, 0x49D1, 0xA1411D134E457054);

// Every object: its GUID, then its 64-bit size (the whole object), then its data.
inline constexpr std::size_t kAsfObjectSize = 16;
inline constexpr std::size_t kAsfObjectData = 24;
// The Header Object: object count, two reserved bytes, then the objects.
inline constexpr std::size_t kAsfHeaderObjectCount = 24;
inline constexpr std::size_t kAsfHeaderReserved = 28;
inline constexpr std::size_t kAsfHeaderObjects = 30;
// The Header Extension Object: a reserved GUID and 16-bit field, the 32-bit
// size of the objects, then the objects.
inline constexpr std::size_t kAsfExtensionReserved = 24;
inline constexpr std::size_t kAsfExtensionDataSize = 42;
inline constexpr std::size_t kAsfExtensionObjects = 46;

// Reads fields in order from a byte range; a read past the end yields zeros
// and makes Ok() False for good.
class TAsfReader {
 public:
  explicit TAsfReader(std::string_view bytes, std::size_t position = 0);

  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  TAsfGuid Guid();
  std::string_view Bytes(std::size_t count);
  // A UTF-16LE string of byteLength bytes: at most maxChars characters are
  // kept, the rest of its bytes is skipped.
  std::u16string WideString(std::size_t byteLength, std::size_t maxChars);

  bool Ok() const { return ok_; }
  std::size_t Position() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_;
  bool ok_ = true;
};

// Appends little-endian fields to a byte string.
class TAsfWriter {
 public:
  void U16(std::uint16_t value);
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  void Guid(const TAsfGuid& guid);
  void Bytes(std::string_view bytes);
  void WideBytes(std::u16string_view text);

  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// One object of the header, its GUID and its bytes (head included).
struct TAsfObject {
  TAsfGuid Guid{};
  std::string_view Bytes;
};

struct TAsfHeader {
  std::string_view Reserved;        // the Header Object's two reserved bytes
  std::vector<TAsfObject> Objects;  // in file order
  std::uint64_t EndOfObjects = 0;   // where the last object ends
};

// True when the bytes begin with the Header Object's GUID.
bool StartsWithAsfHeader(std::string_view bytes);
// The size the Header Object at the start of the file states, when it is
// whole: at least its own fields, with a zero upper half, within the file and
// at most maxSize. Nothing otherwise.
std::optional<std::uint64_t> AsfHeaderSize(std::string_view fileStart, std::uint64_t fileSize,
                                           std::uint64_t maxSize);
// Walks the objects of a whole Header Object. Nothing when an object is
// shorter than its own head, has a non-zero upper size half or runs past the header.
std::optional<TAsfHeader> WalkAsfHeader(std::string_view header);
// Walks the objects of a whole Header Extension Object; nothing when they do
// not fill its stated data size exactly, by the same rule.
std::optional<std::vector<TAsfObject>> WalkAsfExtension(std::string_view extension);
