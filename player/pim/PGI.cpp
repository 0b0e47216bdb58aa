/*
 * Converts 68-byte index entries to and from the contact and event entry structs, field by field
 * at the pgi_entry offsets, through the little-endian and fixed-width helpers. TPGI is a
 * TCheckedPimFile built with kIndexBody. TPgiFileIndex reads entry n at byte n × 68 of the body,
 * and Save sizes the image to the header plus count entries before SaveChecked.
 */
#include "player/pim/PGI.h"

#include <limits>
#include <utility>

#include "player/files/ZqUtil.h"

namespace {

std::string FieldText(const std::uint8_t* field, std::size_t width) {
  std::string text;
  UnpackRawField(text, field, width);
  return text;
}

// The offsets are passed in so one helper serves both start and end dates: a u16 year, then one
// byte each for month and day.
TIndexDate ReadDate(const std::uint8_t* entry, std::size_t year, std::size_t month,
                    std::size_t day) {
  return {ReadU16(entry + year), entry[month], entry[day]};
}

void WriteDate(std::uint8_t* entry, const TIndexDate& date, std::size_t year, std::size_t month,
               std::size_t day) {
  WriteU16(entry + year, date.year);
  entry[month] = date.month;
  entry[day] = date.day;
}

// Both constructors share this rule: the body is counted in 68-byte entries, with the count
// bounded only by the u32 maximum.
constexpr TCheckedBodyRule kIndexBody =
    TCheckedBodyRule::Entries(pgi_entry::kSize, std::numeric_limits<std::uint32_t>::max())
        .HeaderAloneIsEmpty();

}  // namespace

TContactIndexEntry TContactIndexEntry::ReadFrom(const std::uint8_t* entry) {
  using namespace pgi_entry;
  return {ReadU16(entry + kIndex), FieldText(entry + kId, kIdWidth),
          FieldText(entry + kName, kNameWidth), ReadU32(entry + kFirstByte),
          ReadU32(entry + kLastByte)};
}

void TContactIndexEntry::WriteTo(std::uint8_t* entry) const {
  using namespace pgi_entry;
  WriteU16(entry + kIndex, index);
  PackFixedField(entry + kId, kIdWidth, id);
  PackFixedField(entry + kName, kNameWidth, name);
  WriteU32(entry + kFirstByte, textOffset);
  WriteU32(entry + kLastByte, lastByte);
}

std::optional<std::uint32_t> TContactIndexEntry::RecordStart() const {
  // Returns nothing for an offset below 32, instead of letting the unsigned subtraction wrap. A
  // text offset of 100 gives record start 68.
  if (textOffset < kContactTextOffset) return std::nullopt;
  return textOffset - kContactTextOffset;
}

TEventIndexEntry TEventIndexEntry::ReadFrom(const std::uint8_t* entry) {
  using namespace pgi_entry;
  return {ReadU16(entry + kIndex),
          FieldText(entry + kSummary, kSummaryWidth),
          ReadDate(entry, kStartYear, kStartMonth, kStartDay),
          ReadDate(entry, kEndYear, kEndMonth, kEndDay),
          ReadU32(entry + kFirstByte),
          ReadU32(entry + kLastByte)};
}

void TEventIndexEntry::WriteTo(std::uint8_t* entry) const {
  using namespace pgi_entry;
  WriteU16(entry + kIndex, index);
  PackFixedField(entry + kSummary, kSummaryWidth, summary);
  WriteDate(entry, start, kStartYear, kStartMonth, kStartDay);
  WriteDate(entry, end, kEndYear, kEndMonth, kEndDay);
  WriteU32(entry + kFirstByte, firstByte);
  WriteU32(entry + kLastByte, lastByte);
}

bool TPgiFileIndex::ReadEntry(std::uint32_t entry, std::string& target) const {
  // The entry number is widened to 64 bits before multiplying, so n × 68 cannot overflow. Entry 3
  // covers body bytes 204 to 271.
  return Read(std::uint64_t{entry} * pgi_entry::kSize, pgi_entry::kSize, target);
}

TPGI::TPGI(std::string rootPath, std::string fileName)
    : TCheckedPimFile(std::move(rootPath), std::move(fileName), kIndexBody) {}

TPGI::TPGI(std::string rootPath, std::string fileName, TNamesOnly)
    : TCheckedPimFile(std::move(rootPath), std::move(fileName), kIndexBody, kNamesOnly) {}

bool TPGI::ReadEntry(std::uint32_t entry, std::string& target) const {
  return Body().ReadEntry(entry, target);
}

bool TPGI::Save(std::string image, std::uint32_t count) {
  // Resizing truncates or zero-pads the image: a count of 2 gives 512 + 136 = 648 bytes.
  image.resize(checked_header::kSize + std::uint64_t{count} * pgi_entry::kSize);
  return SaveChecked(std::move(image), count);
}
