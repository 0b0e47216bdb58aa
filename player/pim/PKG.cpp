/*
 * Reads and writes a contact record's fixed header field by field at the contact_record offsets.
 * TPKG is a TCheckedPimFile whose body runs to the end of the file; its records are read as byte
 * ranges of that body through TFileBody::Read.
 */
#include "player/pim/PKG.h"

#include <utility>

#include "player/files/ZqUtil.h"

namespace {

constexpr TCheckedBodyRule kPackageBody = TCheckedBodyRule::RestOfFile().HeaderAloneIsEmpty();

}  // namespace

TContactRecordHeader TContactRecordHeader::ReadFrom(const std::uint8_t* record) {
  using namespace contact_record;
  return {ReadU16(record + kMagic),      ReadU16(record + kIndex),     ReadU32(record + kNameLine),
          ReadU32(record + kTelLine),    ReadU32(record + kTitleLine), ReadU32(record + kEmailLine),
          ReadU32(record + kUrlLine),    ReadU32(record + kAdrLine)};
}

void TContactRecordHeader::WriteTo(std::uint8_t* record) const {
  using namespace contact_record;
  WriteU16(record + kMagic, magic);
  WriteU16(record + kIndex, index);
  WriteU32(record + kNameLine, nameLine);
  WriteU32(record + kTelLine, telLine);
  WriteU32(record + kTitleLine, titleLine);
  WriteU32(record + kEmailLine, emailLine);
  WriteU32(record + kUrlLine, urlLine);
  WriteU32(record + kAdrLine, adrLine);
  // The reserved field is written as zero on every write; ReadFrom does not read it.
  WriteU32(record + kReserved, 0);
}

std::array<std::uint8_t, contact_record::kHeaderSize> TContactRecordHeader::Bytes() const {
  // The array starts zeroed, so any bytes WriteTo leaves unset stay zero.
  std::array<std::uint8_t, contact_record::kHeaderSize> bytes{};
  WriteTo(bytes.data());
  return bytes;
}

TPKG::TPKG(std::string rootPath, std::string fileName)
    : TCheckedPimFile(std::move(rootPath), std::move(fileName), kPackageBody) {}

TPKG::TPKG(std::string rootPath, std::string fileName, TNamesOnly)
    : TCheckedPimFile(std::move(rootPath), std::move(fileName), kPackageBody, kNamesOnly) {}

bool TPKG::ReadRecord(std::uint64_t start, std::uint64_t length, std::string& target) const {
  // Start and length are offsets into the body, after the 512-byte header. An unbound body or a
  // range outside it fails and leaves target unchanged.
  return Body().Read(start, length, target);
}

// Unlike TPGI::Save, the image is saved at the length given, without resizing.
bool TPKG::Save(std::string image, std::uint32_t count) { return SaveChecked(std::move(image), count); }
