// The song database file ZQ.GDD (ZqGDb.h).
#include "player/db/ZqGDb.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextCompare.h"
#include "player/files/PlayerFile.h"
#include "player/files/ZqUtil.h"
#include "player/db/WildcardMatch.h"

namespace {

// Record counts are 16-bit; a larger count marks a damaged file.
constexpr std::uint64_t kMaxRecords = 65535;

}  // namespace

// The records are laid out by the field mask and the folder layer. The file is read in the
// constructor, so an exception raised while opening reaches whoever creates the object; TZqDbM
// catches platform::Exception.
TZqGDb::TZqGDb(std::string musicRoot, std::string fileName, std::uint16_t recordLimit,
               std::uint16_t fieldMask, std::uint8_t dbDirLayer)
    : musicRoot_(std::move(musicRoot)),
      fileName_(std::move(fileName)),
      recordLimit_(recordLimit),
      fieldMask_(fieldMask),
      dbDirLayer_(dbDirLayer),
      records_(fieldMask, dbDirLayer) {
  Open();
}

void TZqGDb::Open() {
  // A database another owner holds reads as empty rather than failing.
  THeldPlayerFile held =
      OpenHeldPlayerFile(fileName_, THeldOpenFailure::kRaiseWhenAbsent, THeldContent::kRead);
  // The file stays held by this object and is passed to SavePlayerFile on Save.
  file_ = std::move(held.file);
  fileExisted_ = held.existed;
  // A missing image is parsed as empty text; loaded_ is the parse result and never raises.
  loaded_ = ParseImage(held.image.value_or(std::string()), records_);
  // textRevision_ goes up whenever texts are replaced: here and in SetField, DeleteRecord and
  // Clear.
  ++textRevision_;
}

bool TZqGDb::ParseImage(std::string_view image, TGdbRecord& records) {
  // Cleared first, so a failed parse leaves no records.
  records.Clear();
  const std::optional<TCheckedBody> body =
      ParseCheckedImage(image, TCheckedBodyRule::Entries(records.RecordSize(), kMaxRecords));
  // An image that fails the check loads nothing.
  if (!body) return false;
  records.LoadFromBuffer(body->bytes.data(), body->count);
  return true;
}

std::string TZqGDb::BuildImage(const TGdbRecord& records) {
  // The header count is the record count, and the body size is count × record size, filled by
  // PackInto.
  return BuildCheckedImage(static_cast<std::uint32_t>(records.Count()),
                           records.Count() * records.RecordSize(),
                           [&records](std::uint8_t* body) { records.PackInto(body); });
}

int TZqGDb::GetRecordCount() const { return static_cast<int>(records_.Count()); }

bool TZqGDb::HasRecord(int record) const {
  // A negative record number is caught before the unsigned compare.
  return record >= 0 && static_cast<std::size_t>(record) < records_.Count();
}

int TZqGDb::GetField(int kind, int record, std::string& result) const {
  result.clear();
  // Kinds count from 1 to kGdbKindCount; on -1 the result is left empty.
  if (kind < 1 || kind > kGdbKindCount || !HasRecord(record)) return -1;
  result = records_.Text(kind, static_cast<std::size_t>(record));
  return 0;
}

std::string_view TZqGDb::FieldText(int kind, int record) const {
  // An invalid kind or record gives an empty view rather than an error.
  if (kind < 1 || kind > kGdbKindCount || !HasRecord(record)) return {};
  return records_.Text(kind, static_cast<std::size_t>(record));
}

std::string TZqGDb::GetFieldAt(int kind, int position) const {
  // Same as FieldText, but returns an owned copy.
  return std::string(FieldText(kind, position));
}

bool TZqGDb::SetField(int kind, int record, const std::string& value) {
  // Only the folder and 8.3 name are width-checked; longer tag texts are accepted here.
  if (kind < 1 || kind > kGdbKindCount || !HasRecord(record) || !FitsItsField(kind, value)) {
    return false;
  }
  // The count is not changed, so textRevision_ marks the edit.
  records_.SetText(kind, static_cast<std::size_t>(record), value);
  ++textRevision_;
  return true;
}

bool TZqGDb::GetRecordStrings(int record, TGdbRecStrings& result) const {
  if (!HasRecord(record)) {
    // An invalid record number gives nine empty strings.
    result = TGdbRecStrings();
    return false;
  }
  result = records_.Strings(static_cast<std::size_t>(record));
  return true;
}

std::string TZqGDb::GetRelativePath(int record) const {
  if (!HasRecord(record)) return {};
  std::string_view folder = FieldText(kGdbFolder, record);
  // The leading backslash is dropped and the name is appended with no separator added.
  if (!folder.empty() && folder.front() == '\\') folder.remove_prefix(1);
  return std::string(folder) + std::string(FieldText(kGdbFileName, record));
}

std::string TZqGDb::MakeRelativeFolder(const std::string& path) const {
  // Case-folded prefix test against the music root. A shorter or different path gives an empty
  // result, which callers treat as outside.
  if (path.size() < musicRoot_.size() ||
      !platform::text::equalCaseFolded(std::string_view(path).substr(0, musicRoot_.size()),
                                       musicRoot_)) {
    return {};
  }
  std::string rest = path.substr(musicRoot_.size());
  // Example: root "E:\MUSIC" and path "E:\music\Rock" give "\Rock"; the root itself gives "\".
  return rest.empty() ? std::string("\\") : rest;
}

std::optional<std::pair<std::string, std::string>> TZqGDb::RelativeFolderAndName(
    const std::string& path) const {
  const std::string folder = FolderOf(path);
  std::string relative = MakeRelativeFolder(folder);
  if (relative.empty()) return std::nullopt;
  // When the root ends in a backslash the rest lacks one. Example: root "E:\MUSIC\" and folder
  // "E:\MUSIC\Rock" give "Rock", which becomes "\Rock".
  if (relative.front() != '\\') relative.insert(0, 1, '\\');
  return std::make_pair(std::move(relative), NameOf(path));
}

bool TZqGDb::FitsItsField(int kind, std::string_view value) const {
  // A cut folder or 8.3 name would name no file; texts are cut when saved.
  const bool path = kind == kGdbFolder || kind == kGdbFileName;
  // Non-path kinds, and fields inactive in the layout, always fit.
  return !path || !records_.IsActive(kind) || value.size() <= records_.Width(kind);
}

int TZqGDb::AddRecord(const TGdbRecStrings& strings) {
  // The limit is the record count, so a full database refuses every new record.
  if (records_.Count() >= recordLimit_) return -1;
  for (const int kind : {kGdbFolder, kGdbFileName}) {
    // Both paths must fit whole; a cut path would name another file.
    if (!FitsItsField(kind, strings.Field(kind))) return -1;
  }
  // Returns the new count, so the new record's index is one less.
  records_.Append(strings);
  return GetRecordCount();
}

int TZqGDb::DeleteRecord(int record) {
  if (!HasRecord(record)) return -1;
  // Later records move down by one; TZqDbM renumbers the list ids to match.
  records_.Erase(static_cast<std::size_t>(record));
  ++textRevision_;
  return GetRecordCount();
}

std::vector<int> TZqGDb::RecordsOfFile(const std::string& path, std::size_t limit) const {
  std::vector<int> found;
  // A path outside the music root finds nothing.
  const auto target = RelativeFolderAndName(path);
  if (!target) return found;
  // The active code page is read once for the whole scan.
  const int codePage = platform::codepage::active();
  // The scan stops as soon as limit records are found.
  for (std::size_t r = 0; r < records_.Count() && found.size() < limit; ++r) {
    // The cheaper name compare comes first; both fields are compared case-folded.
    if (platform::text::equalCaseFolded(records_.Text(kGdbFileName, r), target->second, codePage) &&
        platform::text::equalCaseFolded(records_.Text(kGdbFolder, r), target->first, codePage)) {
      found.push_back(static_cast<int>(r));
    }
  }
  return found;
}

int TZqGDb::FindRecordByFileName(const std::string& fileName) const {
  // Falls back to the given name when it has no short path.
  const std::vector<int> found =
      RecordsOfFile(platform::shortPath(fileName).value_or(fileName), 1);
  return found.empty() ? -1 : found.front();
}

std::vector<int> TZqGDb::FindFileRecords(const std::string& fileName, std::size_t limit) const {
  const std::optional<std::string> path = platform::shortPath(fileName);
  // A file without a short path finds nothing, unlike FindRecordByFileName.
  return path ? RecordsOfFile(*path, limit) : std::vector<int>();
}

std::vector<int> TZqGDb::Search(const TId3Info& criteria, std::size_t limit) const {
  const std::pair<int, const std::string*> patterns[] = {
      {kGdbTitle, &criteria.title}, {kGdbArtist, &criteria.artist}, {kGdbAlbum, &criteria.album}};
  const int codePage = platform::codepage::active();
  std::vector<int> hits;
  for (std::size_t r = 0; r < records_.Count() && hits.size() < limit; ++r) {
    // An empty criterion matches every record. With all three empty, every record is a hit, up to
    // limit.
    const bool hit = std::all_of(std::begin(patterns), std::end(patterns), [&](const auto& p) {
      // Each non-empty pattern is a WildcardMatch prefix pattern on its field.
      return p.second->empty() || WildcardMatch(*p.second, records_.Text(p.first, r), codePage);
    });
    if (hit) hits.push_back(static_cast<int>(r));
  }
  return hits;
}

void TZqGDb::Clear() {
  records_.Clear();
  ++textRevision_;
  // Marked loaded, so SaveAll writes the emptied database.
  loaded_ = true;
}

// The whole image is rebuilt from the records on every save.
bool TZqGDb::Save() { return SavePlayerFile(fileName_, BuildImage(records_), &file_); }
