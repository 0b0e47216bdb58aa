// Play-list files (ZqLst.h).
#include "player/db/ZqLst.h"

#include "player/files/PlayerFile.h"
#include "player/files/ZqUtil.h"

namespace {

// Name counts are 16-bit; a larger count marks a damaged file.
constexpr std::uint64_t kMaxNames = 65535;

}  // namespace

// A missing file returns here, leaving the list empty and loaded_ at its default true. An existing
// file that fails to parse leaves the list empty with loaded_ false. An absent image is parsed as
// an empty one.
TZqLst::TZqLst(std::string fileName, std::uint16_t maxEntries)
    : fileName_(std::move(fileName)), maxEntries_(maxEntries) {
  THeldPlayerFile held =
      OpenHeldPlayerFile(fileName_, THeldOpenFailure::kRaise, THeldContent::kReadThenReadOnly);
  file_ = std::move(held.file);
  fileExisted_ = held.existed;
  if (!fileExisted_) return;
  std::optional<std::vector<std::string>> names = ParseImage(held.image.value_or(std::string()));
  loaded_ = names.has_value();
  if (names) names_ = std::move(*names);
}

// The header gives the count, which the rule caps at 65535. Entry i starts at byte i × 64 of the
// body, so with a count of 3 the body is 192 bytes and the third name starts at byte 128.
std::optional<std::vector<std::string>> TZqLst::ParseImage(std::string_view image) {
  const std::optional<TCheckedBody> body =
      ParseCheckedImage(image, TCheckedBodyRule::Entries(kEntrySize, kMaxNames));
  if (!body) return std::nullopt;
  std::vector<std::string> names(body->count);
  for (std::size_t i = 0; i < names.size(); ++i) {
    UnpackTextField(names[i], body->bytes.data() + i * kEntrySize, kEntrySize);
  }
  return names;
}

// The header count is the name count and the body is count × 64 bytes. The lambda packs each name
// into its slot and then moves the pointer on by one entry.
std::string TZqLst::BuildImage(const std::vector<std::string>& names) {
  return BuildCheckedImage(static_cast<std::uint32_t>(names.size()), names.size() * kEntrySize,
                           [&names](std::uint8_t* body) {
                             for (const std::string& name : names) {
                               PackFixedField(body, kEntrySize, name);
                               body += kEntrySize;
                             }
                           });
}

// The count fits 16 bits because parsing caps it at 65535 and Add stops at maxEntries_.
std::uint16_t TZqLst::GetCount() const { return static_cast<std::uint16_t>(names_.size()); }

std::string TZqLst::GetName(int index) const {
  return index >= 0 && index < GetCount() ? names_[static_cast<std::size_t>(index)] : std::string();
}

// The result is the new count, so the new name's index is the result minus 1. A parsed file can
// hold more than maxEntries_ names, and then every Add fails.
int TZqLst::Add(const std::string& name) {
  if (names_.size() >= maxEntries_) return -1;
  names_.push_back(name);
  return GetCount();
}

int TZqLst::Delete(int index) {
  if (index < 0 || index >= GetCount()) return -1;
  names_.erase(names_.begin() + index);
  return GetCount();
}

void TZqLst::SetName(int index, const std::string& name) {
  if (index >= 0 && index < GetCount()) names_[static_cast<std::size_t>(index)] = name;
}

void TZqLst::Clear() {
  names_.clear();
  loaded_ = true;
}

// Writes the whole image whether or not the file was loaded.
bool TZqLst::Save() { return SavePlayerFile(fileName_, BuildImage(names_), &file_); }
