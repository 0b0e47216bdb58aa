/*
 * Keeps one player's contacts as store items: each imported card becomes one item whose package
 * record is a contact header followed by the codec's device record text. ReadItem accepts a record
 * only when its header's magic and index match the index entry. AppendRecord stamps the item's
 * index into the header, and WriteIndexEntry stores the text's start past the header. Ids come
 * from the file's short name, so GetFileName adds ".vcf" back to it.
 */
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
  // Falls back to the plain file name when the platform gives no short name.
  const std::string name =
      platform::shortName(fileName).value_or(NameOf(fileName));
  return platform::codepage::cut(WithoutExtension(name), TvCardDBM::kIdWidth);
}

}  // namespace

TvCardDBM::TvCardDBM(std::string dbFolder, std::string rootPath)
    : TPimStore(std::move(dbFolder), std::move(rootPath), kDefaultMaxCount) {}

std::optional<TvCardItem> TvCardDBM::ReadItem(std::uint32_t, const std::uint8_t* entryBytes) const {
  const TContactIndexEntry entry = TContactIndexEntry::ReadFrom(entryBytes);
  // No start means the entry cannot locate a record.
  const std::optional<std::uint32_t> start = entry.RecordStart();
  if (!start || *start > entry.lastByte) return std::nullopt;
  std::string record;
  // The 64-bit length keeps lastByte - start + 1 from wrapping.
  if (!PackageFile().ReadRecord(*start, std::uint64_t{entry.lastByte} - *start + 1, record)) {
    return std::nullopt;
  }
  if (record.size() < contact_record::kHeaderSize) return std::nullopt;
  const TContactRecordHeader header =
      TContactRecordHeader::ReadFrom(reinterpret_cast<const std::uint8_t*>(record.data()));
  // A record whose header belongs to another entry or lacks the magic value is rejected.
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

bool TvCardDBM::ImportFile(const std::string& fileName) {
  if (IsFull()) return false;
  if (!platform::fileExists(fileName)) return true;
  std::istringstream stream(ReadFileImage(fileName));
  return ImportStream(stream, ContactId(fileName));
}

bool TvCardDBM::ImportStream(std::istream& stream, std::string_view id) {
  if (IsFull()) return false;
  codec_.LoadFromStream(stream);
  // A stream that holds no card imports nothing and still succeeds.
  if (!codec_.IsValid()) return true;
  TvCardItem item;
  item.index = static_cast<std::uint16_t>(GetCount());
  // The id ends at its first zero byte, so "AB\0CD" gives "AB", and is then cut to kIdWidth.
  item.id = platform::codepage::cut(id.substr(0, id.find('\0')), kIdWidth);
  // The name field ends at its first zero byte, so the list text does too;
  // the player's index names are one line.
  item.name = TruncatedString(LineBreaksToBlanks(codec_.GetDisplayName()).c_str(), kNameWidth);
  codec_.BuildDeviceRecord(item.header, item.text);
  // The name is copied because item is moved in the same call and argument order is unspecified.
  std::string name = item.name;
  Items().Insert(std::move(name), std::move(item));
  return true;
}

std::vector<std::string> TvCardDBM::SourceTexts(std::string_view text) {
  std::vector<std::string> sources;
  // Each source is its card's bytes exactly as they stand in the text.
  for (const TTextSpan& block : TvCardManager::CardBlocks(text)) {
    sources.emplace_back(text.substr(block.begin, block.end - block.begin));
  }
  return sources;
}

void TvCardDBM::AppendRecord(TvCardItem& item, std::string& package) const {
  // The header index must equal the entry's index, which ReadItem checks.
  item.header.index = item.index;
  const auto header = item.header.Bytes();
  package.append(header.begin(), header.end());
  package += item.text;
}

void TvCardDBM::WriteIndexEntry(const TvCardItem& item, std::uint8_t* entry) const {
  // The entry records where the text starts, kContactTextOffset past the record start.
  const TContactIndexEntry indexEntry{item.index, item.id, item.name,
                                      item.recordStart + kContactTextOffset, item.recordEnd};
  indexEntry.WriteTo(entry);
}
