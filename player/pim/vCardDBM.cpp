#include "player/pim/vCardDBM.h"

#include <sstream>
#include <utility>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"
#include "player/files/PlayerFile.h"
#include "player/pim/ContentLine.h"

namespace {

// The file's 8.3 name without extension. The platform keeps short names
// stable and unique in their folder, so the id names the file again.
std::string ContactId(const std::string& fileName) {
  const std::string name =
      platform::shortName(fileName).value_or(fileName.substr(FolderOf(fileName).size()));
  return platform::codepage::cut(std::string_view(name).substr(0, name.rfind('.')),
                                 TvCardDBM::kIdWidth);
}

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

TvCardDBM::TvCardDBM(std::string dbFolder, std::string rootPath)
    : dbFolder_(WithTrailingBackslash(std::move(dbFolder))),
      rootPath_(std::move(rootPath)),
      pgiName_(dbFolder_ + TVCARDPGI::kFileName),
      pkgName_(dbFolder_ + TVCARDPKG::kFileName) {
  ComputeFilesMissing();
}

void TvCardDBM::ComputeFilesMissing() {
  pgiExists_ = platform::fileExists(pgiName_);
  pkgExists_ = platform::fileExists(pkgName_);
  filesMissing_ = !pgiExists_ || !pkgExists_;
}

bool TvCardDBM::EnsureLoaded() { return loaded_ ? ok_ : Load(); }

bool TvCardDBM::Load() {
  ok_ = false;
  loaded_ = true;
  items_.Clear();
  if (filesMissing_) return false;
  pgi_ = std::make_unique<TVCARDPGI>(rootPath_, pgiName_);
  pkg_ = std::make_unique<TVCARDPKG>(rootPath_, pkgName_);
  ok_ = pgi_->IsValid() && pkg_->IsValid();
  if (ok_) LoadItems();
  pgi_->ReleaseImage();
  pkg_->ReleaseImage();
  return ok_;
}

void TvCardDBM::LoadItems() {
  for (std::uint32_t n = 0; n < pgi_->EntryCount() && GetCount() < kMaxStoreItems; ++n) {
    std::optional<TvCardItem> item = ReadItem(n);
    if (!item) continue;
    item->index = static_cast<std::uint16_t>(GetCount());
    std::string name = item->name;
    items_.Append(std::move(name), std::move(*item));
  }
  items_.Sort();
}

// The entry's contact, when its record lies inside the package, holds a
// whole record header with the magic and carries the entry's own index (a
// package written beside a stale index must not pair one contact's name with
// another's text).
std::optional<TvCardItem> TvCardDBM::ReadItem(std::uint32_t entryNumber) const {
  std::string entryBytes;
  if (!pgi_->ReadEntry(entryNumber, entryBytes)) return std::nullopt;
  const TContactIndexEntry entry = TContactIndexEntry::ReadFrom(Bytes(entryBytes));
  const std::optional<std::uint32_t> start = entry.RecordStart();
  if (!start || *start > entry.lastByte) return std::nullopt;
  std::string record;
  if (!pkg_->ReadRecord(*start, std::uint64_t{entry.lastByte} - *start + 1, record)) return std::nullopt;
  if (record.size() < contact_record::kHeaderSize) return std::nullopt;
  const TContactRecordHeader header = TContactRecordHeader::ReadFrom(Bytes(record));
  if (header.magic != contact_record::kMagicValue || header.index != entry.index) return std::nullopt;

  TvCardItem item;
  item.id = entry.id;
  item.name = entry.name;
  item.recordStart = *start;
  item.recordEnd = entry.lastByte;
  item.header = header;
  item.text = record.substr(contact_record::kHeaderSize);
  return item;
}

std::string TvCardDBM::GetName(int index) const { return GetItem(index).name; }

std::string TvCardDBM::GetFileName(int index) const { return GetItem(index).id + ".vcf"; }

void TvCardDBM::ImportFile(const std::string& fileName) {
  if (IsFull() || !platform::fileExists(fileName)) return;
  std::istringstream stream(ReadFileImage(fileName));
  ImportStream(stream, ContactId(fileName));
}

void TvCardDBM::ImportStream(std::istream& stream, std::string_view id) {
  if (IsFull()) return;
  codec_.LoadFromStream(stream);
  if (!codec_.IsValid()) return;
  TvCardItem item;
  item.index = static_cast<std::uint16_t>(GetCount());
  item.id = platform::codepage::cut(id.substr(0, id.find('\0')), kIdWidth);
  // The name field ends at its first zero byte, so the list text does too;
  // the player's index names are one line.
  item.name = TruncatedString(LineBreaksToBlanks(codec_.GetDisplayName()).c_str(), kNameWidth);
  codec_.BuildDeviceRecord(item.header, item.text);
  std::string name = item.name;
  items_.Insert(std::move(name), std::move(item));
}

void TvCardDBM::Delete(int index) { items_.Delete(index); }

bool TvCardDBM::Save() {
  if (!pgi_) pgi_ = std::make_unique<TVCARDPGI>(rootPath_, pgiName_, kNamesOnly);
  if (!pkg_) pkg_ = std::make_unique<TVCARDPKG>(rootPath_, pkgName_, kNamesOnly);
  pgi_->InitEmpty();
  pkg_->InitEmpty();
  const int count = GetCount();

  std::string package(checked_header::kSize, '\0');
  for (int i = 0; i < count; ++i) {
    TvCardItem& item = items_.At(i).item;
    item.recordStart = static_cast<std::uint32_t>(package.size() - checked_header::kSize);
    item.index = static_cast<std::uint16_t>(i);
    item.header.index = item.index;
    const auto header = item.header.Bytes();
    package.append(header.begin(), header.end());
    package += item.text;
    item.recordEnd = static_cast<std::uint32_t>(package.size() - checked_header::kSize - 1);
  }
  bool saved = pkg_->Save(std::move(package), static_cast<std::uint32_t>(count));

  if (saved) {
    std::string index(checked_header::kSize + pgi_entry::kSize * count, '\0');
    for (int i = 0; i < count; ++i) {
      const TvCardItem& item = items_.At(i).item;
      const TContactIndexEntry entry{item.index, item.id, item.name,
                                     item.recordStart + kContactTextOffset, item.recordEnd};
      entry.WriteTo(reinterpret_cast<std::uint8_t*>(index.data()) + checked_header::kSize +
                    pgi_entry::kSize * i);
    }
    saved = pgi_->Save(std::move(index), static_cast<std::uint32_t>(count));
  }
  ComputeFilesMissing();
  return saved;
}

void TvCardDBM::Clear() {
  items_.Clear();
  ok_ = true;
  loaded_ = false;
}
