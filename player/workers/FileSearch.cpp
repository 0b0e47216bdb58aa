/*
 * Fills the caller's span with path pairs of the files matching a wildcard, then recurses
 * depth-first into sub-folders with the same file part. TreeSearch keeps one write position across
 * the whole recursion, so each nested call's limit shrinks to the room left. An optional watch can
 * stop the search after a folder's files or after any sub-folder, and hears the running total
 * after each sub-folder that added pairs.
 */
#include "player/workers/FileSearch.h"

#include <algorithm>

#include "platform/FileSystem.h"

namespace {

// A folder with more sub-folders is searched in its first ones only.
constexpr int kMaxSubFolders = 5000;

bool IsFolder(const platform::DirEntry& entry) { return (entry.attributes & platform::kAttrDirectory) != 0; }

// With a short name, the pair holds the short path then the long path; without one, the long path
// goes in the first slot and the second stays empty.
TFindRec PairOf(const std::string& folder, const platform::DirEntry& entry) {
  if (entry.shortName.empty()) return {folder + entry.longName, {}};
  return {folder + entry.shortName, folder + entry.longName};
}

class TreeSearch {
 public:
  TreeSearch(std::span<TFindRec> results, const TSearchWatch* watch) : results_(results), watch_(watch) {}

  // Searches the wildcard's folder and its sub-folders; the pairs found.
  int search(const std::string& wildcard, int depth, int limit) {
    // Capped by the span's room left: a span of 10 with 8 written and a limit of 5 gives 2, so a
    // nested call never writes past the end.
    limit = std::min<long long>(limit, static_cast<long long>(results_.size() - written_));
    if (limit <= 0) return 0;
    const std::string folder = FolderOf(wildcard);
    int found = 0;
    for (const platform::DirEntry& entry : platform::listDirectory(wildcard)) {
      if (IsFolder(entry)) continue;
      results_[written_++] = PairOf(folder, entry);
      if (++found == limit) return found;
    }
    if (depth <= 0 || stopRequested()) return found;
    const std::string namePart = wildcard.substr(folder.size());
    for (const TFindRec& sub : ListSubFolders(WithTrailingBackslash(folder) + "*", kMaxSubFolders)) {
      if (found >= limit) break;
      // A sub-folder without a long path is entered by its short path.
      const std::string& subFolder = sub.longPath.empty() ? sub.shortPath : sub.longPath;
      const int added = search(WithTrailingBackslash(subFolder) + namePart, depth - 1, limit - found);
      found += added;
      // Reports written_, the total over the whole search, not this call's found.
      if (added > 0 && watch_ != nullptr) watch_->subFolderFound(static_cast<int>(written_));
      if (stopRequested()) break;
    }
    return found;
  }

 private:
  bool stopRequested() const { return watch_ != nullptr && watch_->stopRequested(); }

  std::span<TFindRec> results_;
  std::size_t written_ = 0;
  const TSearchWatch* watch_;
};

}  // namespace

std::vector<TFindRec> ListSubFolders(const std::string& pattern, int limit) {
  std::vector<TFindRec> folders;
  const std::string folder = FolderOf(pattern);
  for (const platform::DirEntry& entry : platform::listDirectory(pattern)) {
    if (static_cast<int>(folders.size()) >= limit) break;
    if (IsFolder(entry)) folders.push_back(PairOf(folder, entry));
  }
  return folders;
}

int FindFilesDeep(const std::string& wildcard, int depth, std::span<TFindRec> results, int limit) {
  return TreeSearch(results, nullptr).search(wildcard, depth, limit);
}

int FindFilesDeep(const std::string& wildcard, int depth, std::span<TFindRec> results, int limit,
                  const TSearchWatch& watch) {
  return TreeSearch(results, &watch).search(wildcard, depth, limit);
}
