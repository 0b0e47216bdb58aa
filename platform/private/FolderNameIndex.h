#pragma once
// What recently read host folders held, so that finding an entry ignoring
// case or by its 8.3 short name does not read a folder of thousands of tracks
// once per lookup. An index answers only while its folder provably has not
// changed: same device, inode, modification and change times (nanoseconds)
// and code page as when it was read, and those times were older than the read
// by more than a timestamp step, so that a change in the same step as the read
// cannot go unseen. Short names set later by another process on an entry the
// index did not name are not seen by the folder's times: callers read the
// folder again when the index has no answer by short name.
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/private/ShortNames.h"

namespace platform::foldernameindex {

// The state of a folder an index is valid for.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  long long modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  long long changedSeconds = 0;
  long changedNanoseconds = 0;
  int codePage = 0;
  bool operator==(const Stamp&) const = default;
};

// The folder's state now, nothing when it cannot be read or changed too
// recently to tell a later change from it.
std::optional<Stamp> settledStamp(const std::string& hostDir);

// What a lookup in the index found.
struct Answer {
  bool indexed = false;                 // the index is valid and has the names asked for
  std::optional<std::string> hostName;  // the entry, when indexed and found
};

// The first host name (byte-wise) whose ANSI name equals the name ignoring case.
Answer findLongName(const std::string& hostDir, const Stamp& stamp, std::string_view name);
// The first entry in listing order whose short name equals the name ignoring case.
Answer findShortName(const std::string& hostDir, const Stamp& stamp, std::string_view name);

// Keeps the host names read from the folder in the given state.
void rememberNames(const std::string& hostDir, const Stamp& stamp, const std::vector<std::string>& hostNames);
// Keeps the entries with their short names read from the folder in the given state.
void rememberEntries(const std::string& hostDir, const Stamp& stamp,
                     const std::vector<shortnames::FolderEntry>& entries);

}  // namespace platform::foldernameindex
