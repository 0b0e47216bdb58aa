#pragma once
// The package file of a contact or event store (VCARD.PKG, CALENDAR.PKG):
// the 512-byte checksummed header (count = number of records), then the
// items' records back to back in index order, with no gaps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "player/files/CheckedFileHeader.h"
#include "player/pim/CheckedPimFile.h"
#include "player/pim/FileBody.h"

// Byte layout of the 32-byte header that starts a contact record; each line
// offset counts from the record's first byte. Event records have no header.
namespace contact_record {
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kMagic = 0;  // u16
inline constexpr std::uint16_t kMagicValue = 0x7788;
inline constexpr std::size_t kIndex = 2;       // u16, the record's position
inline constexpr std::size_t kNameLine = 4;    // u32, "N:"
inline constexpr std::size_t kTelLine = 8;     // u32, first "TEL"
inline constexpr std::size_t kTitleLine = 12;  // u32, "TITLE:"
inline constexpr std::size_t kEmailLine = 16;  // u32, first "EMAIL"
inline constexpr std::size_t kUrlLine = 20;    // u32, "URL:"
inline constexpr std::size_t kAdrLine = 24;    // u32, first "ADR"
inline constexpr std::size_t kReserved = 28;   // 4 bytes, zero; no reader looks at them
}  // namespace contact_record

struct TContactRecordHeader {
  std::uint16_t magic = contact_record::kMagicValue;
  std::uint16_t index = 0;
  std::uint32_t nameLine = 0;
  std::uint32_t telLine = 0;
  std::uint32_t titleLine = 0;
  std::uint32_t emailLine = 0;
  std::uint32_t urlLine = 0;
  std::uint32_t adrLine = 0;

  static TContactRecordHeader ReadFrom(const std::uint8_t* record);
  void WriteTo(std::uint8_t* record) const;
  std::array<std::uint8_t, contact_record::kHeaderSize> Bytes() const;

  bool operator==(const TContactRecordHeader&) const = default;
};

class TPkgFileHeader : public TFileHeader {
 public:
  using TFileHeader::TFileHeader;
};

// The records after the header; its sum covers every byte after the header.
class TPkgFilePackages : public TFileBody {
 public:
  using TFileBody::TFileBody;
};

class TPKG : public TCheckedPimFile<TPkgFileHeader, TPkgFilePackages> {
 public:
  // Records the names and, when the file exists, reads it whole and
  // validates its sums; the body is every byte after the header. A read
  // error raises EInOutError.
  TPKG(std::string rootPath, std::string fileName);
  // Records the names and whether the file exists; reads nothing.
  TPKG(std::string rootPath, std::string fileName, TNamesOnly);

  std::uint32_t RecordCount() const { return Body().Count(); }

  // The bytes of a record by body offset and length; fails without copying
  // when they do not lie wholly inside the body.
  bool ReadRecord(std::uint64_t start, std::uint64_t length, std::string& target) const;
  // Saves the image of 512 header bytes and the records: writes the header
  // with the count into it and saves the file with the previous version kept
  // as ".bak". False when the player's drive is gone.
  bool Save(std::string image, std::uint32_t count);
};

class TVCARDPKG : public TPKG {
 public:
  static constexpr const char* kFileName = "VCARD.PKG";
  using TPKG::TPKG;
};

class TVCALENDARPKG : public TPKG {
 public:
  static constexpr const char* kFileName = "CALENDAR.PKG";
  using TPKG::TPKG;
};
