#pragma once
// The short names the entries of a host folder hold: a name given to an
// entry is kept in its extended attribute "user.shortname"; an 8.3 long
// name is its own. A new name is the lowest tail number free against all of
// them, ignoring case.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/private/ShortNames.h"

namespace platform::shortnames {

// The short name kept for an entry while it is still its long name's tail
// name (a file renamed since gets a new one); empty otherwise.
std::string keptShortName(const std::string& hostPath, const std::string& longName);
// Keeps a short name given to an entry.
bool keepShortName(const std::string& hostPath, const std::string& shortName);
// Forgets the short name kept for an entry.
bool forgetKeptShortName(const std::string& hostPath);
// The name an entry of the folder holds, upper case: its long name when that
// is 8.3, else its kept short name (empty when it has none).
std::string heldNameOf(const std::string& hostDir, const std::string& hostName);

// Numbers held, as runs of consecutive numbers, so that the first free one
// from a number on is found at once however many are held before it.
class NumberRuns {
 public:
  void insert(unsigned number);
  void erase(unsigned number);
  bool empty() const { return runs_.empty(); }
  unsigned firstFreeFrom(unsigned number) const;

 private:
  std::map<unsigned, unsigned> runs_;  // first -> last of each run, runs apart
};

// The names held by the entries of one folder, found by entry and by name,
// and per tail-name stem the numbers held under it, so that the lowest free
// number is found without weighing every sibling.
class HeldNames {
 public:
  // What the entry holds now (empty: nothing), in place of what it held.
  void set(const std::string& hostName, std::string held);
  void remove(const std::string& hostName);
  bool has(const std::string& hostName) const { return heldBy_.count(hostName) > 0; }
  // What the entry holds; empty when it holds nothing or is not known.
  std::string nameHeldBy(const std::string& hostName) const;
  // What every known entry holds, by host name.
  const std::unordered_map<std::string, std::string>& byEntry() const { return heldBy_; }
  // The first host name byte-wise of the entries holding the upper-case name.
  std::optional<std::string> holderOf(const std::string& name) const;
  // The long name's tail name with the lowest number no entry holds.
  std::optional<std::string> lowestFree(const std::string& longName) const;

 private:
  std::unordered_map<std::string, std::string> heldBy_;              // host name -> name held
  std::unordered_map<std::string, std::set<std::string>> holders_;  // name held -> host names
  std::unordered_map<std::string, NumberRuns> numbers_;             // tail-name stem -> numbers held
};

// Gives every entry of a fresh listing of the folder that has no short name
// the lowest number free, in the listing's order, and keeps it. Call only
// under the folder's naming lock.
void giveMissingNames(const std::string& hostDir, std::vector<FolderEntry>& entries);

}  // namespace platform::shortnames
