// The song records in memory and their fixed-width layout (ZqGDb.h).
#include <algorithm>
#include <cstring>

#include "platform/Exceptions.h"
#include "player/files/ZqUtil.h"
#include "player/db/ZqGDb.h"

namespace {

// Widths of kinds 2 to 9; kind 1 depends on DbDirLayer.
constexpr std::array<std::size_t, kGdbKindCount> kFixedWidths = {0, 12, 64, 64, 64, 30, 2, 8, 4};

// Kinds kGdbTitle through kGdbYear are unpacked as text; every other active kind is unpacked raw.
bool IsTextKind(int kind) { return kind >= kGdbTitle && kind <= kGdbYear; }

// Kinds are 1-based, so kind 1 maps to slot 0 of widths_, offsets_ and lists_.
std::size_t Index(int kind) { return static_cast<std::size_t>(kind - 1); }

bool ValidKind(int kind) { return kind >= 1 && kind <= kGdbKindCount; }

// 13 bytes per 8.3 folder level and the leading "\", rounded up to 4.
std::size_t FolderWidth(std::uint8_t dbDirLayer) {
  // Layer 1: (13 + 1 + 3) / 4 * 4 = 16. Layer 2: (26 + 1 + 3) / 4 * 4 = 28.
  return (13u * dbDirLayer + 1u + 3u) / 4u * 4u;
}

}  // namespace

// Bit k of fieldMask selects kind k, and bit 0 is never read. Fields are laid out in kind order,
// each starting where the previous ended. With bits 2 and 3 set, kind 2 takes 12 bytes at offset
// 0, kind 3 takes 64 bytes at offset 12, and a record is 76 bytes.
TGdbRecord::TGdbRecord(std::uint16_t fieldMask, std::uint8_t dbDirLayer) {
  for (int kind = 1; kind <= kGdbKindCount; ++kind) {
    if ((fieldMask & (1u << kind)) == 0) continue;
    if (kind == kGdbFolder && dbDirLayer == 0) {
      throw platform::Exception("Error!!! The \"DbDirLayer\" of profile can't less then 1");
    }
    const std::size_t width = kind == kGdbFolder ? FolderWidth(dbDirLayer) : kFixedWidths[Index(kind)];
    widths_[Index(kind)] = width;
    offsets_[Index(kind)] = recordSize_;
    recordSize_ += width;
  }
}

bool TGdbRecord::IsActive(int kind) const { return ValidKind(kind) && widths_[Index(kind)] != 0; }

std::size_t TGdbRecord::Width(int kind) const { return ValidKind(kind) ? widths_[Index(kind)] : 0; }

// An inactive kind also reports offset 0, so callers check IsActive before using the offset.
std::size_t TGdbRecord::Offset(int kind) const {
  return IsActive(kind) ? offsets_[Index(kind)] : 0;
}

// at() throws std::out_of_range for a kind outside 1..kGdbKindCount.
const TGdbStringList& TGdbRecord::List(int kind) const { return lists_.at(Index(kind)); }

std::string_view TGdbRecord::Text(int kind, std::size_t record) const {
  const TGdbStringList& list = List(kind);
  // A record past the end yields an empty view, whereas SetText and Strings throw.
  return record < list.size() ? std::string_view(list[record]) : std::string_view();
}

void TGdbRecord::SetText(int kind, std::size_t record, std::string value) {
  lists_.at(Index(kind)).at(record) = std::move(value);
}

TGdbRecStrings TGdbRecord::Strings(std::size_t record) const {
  TGdbRecStrings strings;
  for (int kind = 1; kind <= kGdbKindCount; ++kind) {
    strings.Field(kind) = lists_[Index(kind)].at(record);
  }
  return strings;
}

void TGdbRecord::Append(TGdbRecStrings strings) {
  for (int kind = 1; kind <= kGdbKindCount; ++kind) {
    lists_[Index(kind)].push_back(std::move(strings.Field(kind)));
  }
}

void TGdbRecord::Erase(std::size_t record) {
  // Each list must hold the record, which holds because Append and LoadFromBuffer grow every list
  // by one per record.
  for (TGdbStringList& list : lists_) list.erase(list.begin() + static_cast<std::ptrdiff_t>(record));
}

void TGdbRecord::Clear() {
  for (TGdbStringList& list : lists_) list.clear();
}

std::string_view TGdbRecord::DefaultText(int kind) {
  switch (kind) {
    case kGdbTitle: return "No title";
    case kGdbAlbum: return "Unknown album";
    case kGdbArtist: return "Unknown artist";
    case kGdbGenre: return "Other";
    case kGdbTrack: return "X";
    case kGdbYear: return "????";
    default: return {};
  }
}

// body must hold count * recordSize_ bytes. Every kind, active or not, gets one entry per record,
// so all lists stay the same length.
void TGdbRecord::LoadFromBuffer(const std::uint8_t* body, std::size_t count) {
  Clear();
  for (TGdbStringList& list : lists_) list.reserve(count);
  for (std::size_t record = 0; record < count; ++record) {
    const std::uint8_t* bytes = body + record * recordSize_;
    for (int kind = 1; kind <= kGdbKindCount; ++kind) {
      std::string value;
      if (IsActive(kind)) {
        const std::uint8_t* field = bytes + Offset(kind);
        if (IsTextKind(kind)) {
          UnpackTextField(value, field, Width(kind));
        } else {
          UnpackRawField(value, field, Width(kind));
        }
      }
      // An empty field, or any field of an inactive kind, reads as the kind's default, so a blank
      // title loads as "No title".
      if (value.empty()) value = DefaultText(kind);
      lists_[Index(kind)].push_back(std::move(value));
    }
  }
}

// body must hold Count() * recordSize_ bytes. Inactive kinds are not written, and the reserved
// field is zeroed whatever its list holds.
void TGdbRecord::PackInto(std::uint8_t* body) const {
  for (std::size_t record = 0; record < Count(); ++record) {
    std::uint8_t* bytes = body + record * recordSize_;
    for (int kind = 1; kind <= kGdbKindCount; ++kind) {
      if (!IsActive(kind)) continue;
      std::uint8_t* field = bytes + Offset(kind);
      if (kind == kGdbReserved) {
        std::memset(field, 0, Width(kind));
      } else {
        PackFixedField(field, Width(kind), lists_[Index(kind)][record]);
      }
    }
  }
}
