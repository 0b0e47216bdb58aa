#pragma once
// What host folders hold, kept for later lookups and new short names, so
// that finding an entry ignoring case or by its 8.3 short name, and naming a
// file added beside thousands, does not read the folder again each time.
//
// A folder read once is watched (inotify): every entry made, removed,
// renamed or given attributes since, by this process or another, is read
// again alone before the next answer, so an answer is as sure as a fresh
// listing. A folder that cannot be watched (no watches left, a network or
// FUSE file system, whose changes made elsewhere are not reported) is not
// indexed: callers read it. Watches are the process's own: a forked child
// starts afresh.
#include <optional>
#include <string>
#include <string_view>
#include <functional>

namespace platform::foldernameindex {

// What a lookup in the index found.
struct Answer {
  bool indexed = false;                 // the folder is indexed: the answer is sure
  std::optional<std::string> hostName;  // the entry, when indexed and found
};

// The first host name (byte-wise) whose ANSI name equals the name ignoring case.
Answer findLongName(const std::string& hostDir, std::string_view name);
// The first host name (byte-wise) of the entries holding the short name,
// ignoring case. An entry not named yet holds none.
Answer findShortName(const std::string& hostDir, std::string_view shortName);

// Gives each entry of the folder with the name it holds (upper case; empty:
// none yet), in no order, under the index's lock; false when the folder is
// not indexed.
using EachHeld = std::function<void(const std::string& hostName, const std::string& held)>;
bool forEachHeld(const std::string& hostDir, const EachHeld& each);

// The kept short name of an entry whose long name is no 8.3 name: the one
// it holds (another namer may have got there first), else the lowest tail
// number free in its folder, ignoring case against every sibling's kept name
// and 8.3 long name, now kept. Nothing when the entry is not in the folder
// or every number is taken. Call only under the folder's naming lock, which
// every giver of names holds.
std::optional<std::string> keptOrLowestFreeName(const std::string& hostDir, const std::string& hostName,
                                              const std::string& longName);

}  // namespace platform::foldernameindex
