#pragma once
// The index file of a contact or event store (VCARD.PGI, CALENDAR.PGI): the
// 512-byte checksummed header, then one 68-byte entry per item that the
// player's firmware walks without parsing text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "player/files/CheckedFileHeader.h"
#include "player/pim/CheckedPimFile.h"
#include "player/pim/FileBody.h"

// Byte layout of one index entry; numbers little-endian.
namespace pgi_entry {
inline constexpr std::size_t kSize = 68;
inline constexpr std::size_t kIndex = 0;       // u16, the entry's position
inline constexpr std::size_t kFirstByte = 60;  // u32, PKG body offset (contacts: of the text)
inline constexpr std::size_t kLastByte = 64;   // u32, PKG body offset of the record's last byte
// Contact entries.
inline constexpr std::size_t kId = 2;  // char[8], source file name without extension
inline constexpr std::size_t kIdWidth = 8;
inline constexpr std::size_t kName = 10;  // char[50], display name
inline constexpr std::size_t kNameWidth = 50;
// Event entries (dates in local time).
inline constexpr std::size_t kSummary = 2;  // char[50]
inline constexpr std::size_t kSummaryWidth = 50;
inline constexpr std::size_t kStartYear = 52;  // u16
inline constexpr std::size_t kStartMonth = 54;  // u8
inline constexpr std::size_t kStartDay = 55;    // u8
inline constexpr std::size_t kEndYear = 56;    // u16
inline constexpr std::size_t kEndMonth = 58;    // u8
inline constexpr std::size_t kEndDay = 59;      // u8
}  // namespace pgi_entry

// Offset of a contact's text inside its record: the record header's size.
inline constexpr std::uint32_t kContactTextOffset = 32;

// One entry of VCARD.PGI.
struct TContactIndexEntry {
  std::uint16_t index = 0;
  std::string id;    // up to 8 bytes
  std::string name;  // up to 50 bytes
  std::uint32_t textOffset = 0;  // record start + 32
  std::uint32_t lastByte = 0;

  static TContactIndexEntry ReadFrom(const std::uint8_t* entry);
  void WriteTo(std::uint8_t* entry) const;
  // The record's first byte, nothing when the text offset lies before the
  // record header's end (a damaged entry).
  std::optional<std::uint32_t> RecordStart() const;
};

// A date as the event index entry holds it.
struct TIndexDate {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
};

// One entry of CALENDAR.PGI.
struct TEventIndexEntry {
  std::uint16_t index = 0;
  std::string summary;  // up to 50 bytes
  TIndexDate start;
  TIndexDate end;
  std::uint32_t firstByte = 0;
  std::uint32_t lastByte = 0;

  static TEventIndexEntry ReadFrom(const std::uint8_t* entry);
  void WriteTo(std::uint8_t* entry) const;
};

class TPgiFileHeader : public TFileHeader {
 public:
  using TFileHeader::TFileHeader;
};

// The entries after the header; its sum covers count x 68 bytes.
class TPgiFileIndex : public TFileBody {
 public:
  using TFileBody::TFileBody;
  std::uint32_t EntrySize() const { return pgi_entry::kSize; }
  // Copies entry n into a 68-byte string; fails when the entry does not lie
  // wholly inside the body.
  bool ReadEntry(std::uint32_t entry, std::string& target) const;
};

class TPGI : public TCheckedPimFile<TPgiFileHeader, TPgiFileIndex> {
 public:
  // Records the names and, when the file exists, reads it whole and
  // validates it: the header's sums and a size that holds the header's
  // count of entries. A read error raises EInOutError.
  TPGI(std::string rootPath, std::string fileName);
  // Records the names and whether the file exists; reads nothing.
  TPGI(std::string rootPath, std::string fileName, TNamesOnly);

  std::uint32_t EntrySize() const { return pgi_entry::kSize; }
  std::uint32_t EntryCount() const { return Body().Count(); }

  bool ReadEntry(std::uint32_t entry, std::string& target) const;
  // Saves the image of 512 header bytes and count entries (resized to that
  // length): writes the header into it and saves the file with the previous
  // version kept as ".bak". False when the player's drive is gone.
  bool Save(std::string image, std::uint32_t count);
};

class TVCARDPGI : public TPGI {
 public:
  static constexpr const char* kFileName = "VCARD.PGI";
  using TPGI::TPGI;
};

class TVCALENDARPGI : public TPGI {
 public:
  static constexpr const char* kFileName = "CALENDAR.PGI";
  using TPGI::TPGI;
};
