#include "player/db/ZqLDB.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/TextCompare.h"
#include "player/files/PlayerFile.h"

namespace {

constexpr const char* kNoName = "No name";
constexpr const char* kArtistGroup = "ARTIST";

// Turns groups into table entries and the id body. Each top-level node makes
// one entry, except in the artist list, where each album (or a top-level
// leaf) makes one; all entries below one top-level node share its node
// number, the count of entries written before it plus 1. A collection list
// reads one group per run back, so there each group makes at least one
// entry, even when its empty node was pruned.
class TEntryWriter {
 public:
  explicit TEntryWriter(TListMode mode) : mode_(mode) {}

  void AddGroup(const TIdGroup& group) {
    const bool artistLayout =
        platform::text::equalCaseFolded(group.Name(), kArtistGroup) && group.GetSubLevelCount() > 1;
    const TGroupSubList& top = group.Top();
    if (mode_ == TListMode::kGroupPerRun && top.ChildCount() == 0) {
      AddEntry(top, static_cast<std::uint16_t>(entries_.size() + 1));
    }
    for (std::size_t i = 0; i < top.ChildCount(); ++i) {
      const auto nodeNumber = static_cast<std::uint16_t>(entries_.size() + 1);
      if (artistLayout) {
        AddArtistEntries(top.Child(i), nodeNumber);
      } else {
        AddEntry(top.Child(i), nodeNumber);
      }
    }
  }
  const std::vector<TLDBEntry>& Entries() const { return entries_; }
  const std::vector<std::uint16_t>& Ids() const { return ids_; }

 private:
  void AddArtistEntries(const TGroupSubList& node, std::uint16_t nodeNumber) {
    if (node.IsLeaf() || node.Level() == 1) {
      AddEntry(node, nodeNumber);
      return;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) AddArtistEntries(node.Child(i), nodeNumber);
  }

  void AddEntry(const TGroupSubList& node, std::uint16_t nodeNumber) {
    if (node.IdCount() == 0) {
      entries_.push_back({nodeNumber, ldb_layout::kNoFirst, ldb_layout::kNoLast});
      return;
    }
    const auto first = static_cast<std::uint16_t>(ids_.size());
    node.AppendIds(ids_);
    entries_.push_back({nodeNumber, first, static_cast<std::uint16_t>(ids_.size() - 1)});
  }

  TListMode mode_;
  std::vector<TLDBEntry> entries_;
  std::vector<std::uint16_t> ids_;
};

}  // namespace

TZqLDB::TZqLDB(const TZqGDb* songDb, TGrpMethod method, std::string fileName, bool load)
    : songDb_(songDb), method_(std::move(method)), fileName_(std::move(fileName)) {
  if (!fileName_.empty()) OpenFile(load);
}

void TZqLDB::OpenFile(bool load) {
  THeldPlayerFile held = OpenHeldPlayerFile(fileName_, THeldOpenFailure::kRaise,
                                            load ? THeldContent::kRead : THeldContent::kLeave);
  file_ = std::move(held.file);
  if (!load || !held.existed) return;
  if (held.image) {
    LoadImage(*held.image);
  } else {
    valid_ = false;
  }
}

bool TZqLDB::LoadImage(std::string_view image) {
  Clear();
  if (image.empty()) return valid_;
  const std::optional<TLDBImage> parsed = ParseLDBImage(image);
  if (!parsed || !LoadGroups(parsed->ids, parsed->Runs())) {
    Clear();
    valid_ = false;
    return valid_;
  }
  header_ = parsed->header;
  return valid_;
}

// A single-group list holds the whole id body in one group. A collection
// list makes one group per run, and one per further name; runs beyond the
// names are called "No name", and so are names beyond the runs (the first
// excepted). More runs than group cells, or a run reaching past the ids,
// mark a damaged file.
bool TZqLDB::LoadGroups(const std::vector<std::uint16_t>& ids, const std::vector<TLDBRun>& runs) {
  const std::vector<std::string>& names = method_.groupNames;
  if (method_.listMode == TListMode::kSingleGroup) {
    if (!names.empty() || !runs.empty()) AddLoadedGroup(names.empty() ? kNoName : names[0], ids);
    return true;
  }
  const std::size_t cells = method_.idLimit;
  if (runs.size() > cells) return false;
  const bool runsFit = std::all_of(runs.begin(), runs.end(), [&](const TLDBRun& run) {
    return run.first + run.count <= ids.size();
  });
  if (!runsFit) return false;
  const std::size_t groupCount = std::min(std::max(runs.size(), names.size()), cells);
  const std::span<const std::uint16_t> body(ids);
  for (std::size_t i = 0; i < groupCount; ++i) {
    const bool named = i < names.size() && (i < runs.size() || i == 0);
    AddLoadedGroup(named ? names[i] : kNoName,
                   i < runs.size() ? body.subspan(runs[i].first, runs[i].count)
                                   : std::span<const std::uint16_t>());
  }
  return true;
}

void TZqLDB::AddLoadedGroup(const std::string& name, std::span<const std::uint16_t> ids) {
  groups_.push_back(std::make_unique<TIdGroup>(
      songDb_, TGroupInfo{name, ids, method_.primaryKey, method_.keyFields}));
}

std::string TZqLDB::MakeImage() const {
  TEntryWriter writer(method_.listMode);
  for (const auto& group : groups_) writer.AddGroup(*group);
  return ComposeLDBImage(header_, writer.Entries(), writer.Ids(),
                         static_cast<std::uint32_t>(groups_.size()));
}

bool TZqLDB::Save() {
  if (fileName_.empty()) return false;
  return SavePlayerFile(fileName_, MakeImage(), &file_);
}

int TZqLDB::AddGroup(const std::string& name) {
  if (groups_.size() >= method_.idLimit) return -1;
  AddLoadedGroup(name, {});
  return GetGroupCount() - 1;
}

void TZqLDB::DeleteGroup(int index) {
  if (GetGroup(index) != nullptr) groups_.erase(groups_.begin() + index);
}

void TZqLDB::Clear() {
  groups_.clear();
  header_ = TLDBFileHeader();
  valid_ = true;
}

TIdGroup* TZqLDB::GetGroup(int index) {
  return index >= 0 && index < GetGroupCount() ? groups_[index].get() : nullptr;
}

const TIdGroup* TZqLDB::GetGroup(int index) const {
  return index >= 0 && index < GetGroupCount() ? groups_[index].get() : nullptr;
}

int TZqLDB::GetId(int groupIndex, int position) const {
  const TIdGroup* group = GetGroup(groupIndex);
  return group != nullptr ? group->GetId(position) : -1;
}

int TZqLDB::GetIdCount() const {
  int count = 0;
  for (const auto& group : groups_) count += group->GetIdCount();
  return count;
}

int TZqLDB::AddIdToGroup(int groupIndex, std::uint16_t recordNumber) {
  TIdGroup* group = GetGroup(groupIndex);
  if (group == nullptr || GetIdCount() >= method_.idLimit) return -1;
  return group->AddId(recordNumber);
}

int TZqLDB::RemoveIdFromGroup(int groupIndex, std::uint16_t recordNumber) {
  TIdGroup* group = GetGroup(groupIndex);
  return group != nullptr ? group->RemoveId(recordNumber) : -1;
}

int TZqLDB::RemoveIdFromAll(std::uint16_t recordNumber) {
  bool found = false;
  for (const auto& group : groups_) found = group->RemoveId(recordNumber) == 0 || found;
  return found ? 0 : -1;
}

void TZqLDB::RenumberAfterDelete(std::uint16_t recordNumber) {
  for (const auto& group : groups_) group->RenumberAbove(recordNumber);
}

void TZqLDB::RemoveEmptySubLists() {
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) (*group)->RemoveEmptyNodes();
}
