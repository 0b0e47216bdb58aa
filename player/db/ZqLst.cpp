// Play-list files (ZqLst.h).
#include "player/db/ZqLst.h"

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/PlayerFile.h"
#include "player/files/ZqUtil.h"

namespace {

// Name counts are 16-bit; a larger count marks a damaged file.
constexpr std::uint64_t kMaxNames = 65535;

}  // namespace

TZqLst::TZqLst(std::string fileName, std::uint16_t maxEntries)
    : fileName_(std::move(fileName)), maxEntries_(maxEntries) {
  fileExisted_ = !fileName_.empty() && platform::fileExists(fileName_);
  if (fileExisted_) {
    // Archive only, so that a read-only list can be opened for writing.
    platform::setFileAttributes(fileName_, platform::kAttrArchive);
  }
  file_ = platform::File::open(fileName_, platform::kAccessReadWrite, platform::kShareNone,
                               platform::Disposition::OpenAlways);
  if (!file_.isOpen()) {
    LUMIVOX_ASSERT_FAILED("FileCreate error:" + std::to_string(file_.error()));
  }
  if (!fileExisted_) return;
  const std::optional<std::string> image = file_.readAll();
  platform::setFileAttributes(fileName_, platform::kAttrReadOnly);
  std::optional<std::vector<std::string>> names = ParseImage(image.value_or(std::string()));
  loaded_ = names.has_value();
  if (names) names_ = std::move(*names);
}

std::optional<std::vector<std::string>> TZqLst::ParseImage(std::string_view image) {
  if (image.size() < checked_header::kSize) return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  const TLstFileHeader header(bytes);
  if (!header.IsValid() || header.Count() > kMaxNames) return std::nullopt;
  const std::uint64_t count = header.Count();
  const std::uint64_t bodySize = count * kEntrySize;
  if (image.size() - checked_header::kSize < bodySize) return std::nullopt;
  const std::uint8_t* body = bytes + checked_header::kSize;
  if (ByteSum16(body, bodySize) != header.BodySum()) return std::nullopt;
  std::vector<std::string> names(count);
  for (std::size_t i = 0; i < count; ++i) UnpackTextField(names[i], body + i * kEntrySize, kEntrySize);
  return names;
}

std::string TZqLst::BuildImage(const std::vector<std::string>& names) {
  const std::size_t bodySize = names.size() * kEntrySize;
  std::string image(checked_header::kSize + bodySize, '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
  std::uint8_t* body = bytes + checked_header::kSize;
  for (std::size_t i = 0; i < names.size(); ++i) PackFixedField(body + i * kEntrySize, kEntrySize, names[i]);
  TLstFileHeader header;
  header.SetCount(static_cast<std::uint32_t>(names.size()));
  header.SetBodySum(ByteSum16(body, bodySize));
  header.WriteInto(bytes);
  return image;
}

std::uint16_t TZqLst::GetCount() const { return static_cast<std::uint16_t>(names_.size()); }

std::string TZqLst::GetName(int index) const {
  return index >= 0 && index < GetCount() ? names_[static_cast<std::size_t>(index)] : std::string();
}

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

bool TZqLst::Save() { return SavePlayerFile(fileName_, BuildImage(names_), &file_); }
