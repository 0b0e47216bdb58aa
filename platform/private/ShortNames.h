#pragma once
// 8.3 short names of host folder entries, as a FAT volume gives them. On a
// real FAT mount they are the volume's own (VFAT_IOCTL_READDIR_BOTH).
// Elsewhere a name that already fits 8.3 is its own short name; any other
// gets BASENA~N.EXT with the lowest number free in its folder, assigned when
// first needed and kept in the extended attribute "user.shortname", so it
// never changes while the file lives, whatever is added beside it. An entry
// asked for alone is named alone, as a FAT volume names each file when it is
// made; a listing names all entries still without one in long-name order.
// Names are handed out under the folder's flock, so no two entries of a
// folder share one ignoring case, across threads and processes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shortnames {

struct FolderEntry {
  std::string hostName;   // UTF-8
  std::string longName;   // ANSI
  std::string shortName;  // ANSI; empty when the long name is its own short name
};

// Every entry of a host folder, sorted by long name byte-wise, with the short
// names still missing assigned in that order.
std::vector<FolderEntry> folderEntries(const std::string& hostDir, bool fatMount);
// The short name of one entry (its own name when it fits 8.3). Naming it
// reads only what changed in its folder since this process last read it
// (FolderNameIndex.h).
std::string shortNameOf(const std::string& hostDir, const std::string& hostName, bool fatMount);
// An entry gives up the short name it keeps and is named anew when next
// asked: one just moved in from another folder, where alone its number was
// free, as a FAT volume names a moved file; or one whose rename failed after
// it took over a name. Not for FAT mounts.
void forgetShortName(const std::string& hostDir, const std::string& hostName);
// A file about to be renamed over an entry takes over the short name the
// entry keeps, as a FAT volume's name tunnelling keeps it for a file saved
// through a temporary copy: whoever stored the short path (the song
// database, the player) still finds the file. Until the rename the name does
// not count for the file, its long name being another; should the rename
// fail, the file forgets it. False when the entry keeps none. Not for FAT
// mounts.
bool takeOverShortName(const std::string& fromHostPath, const std::string& hostDir, const std::string& hostName);
// The host name of the first entry (byte-wise) whose ANSI name equals the name ignoring case.
std::optional<std::string> findByLongName(const std::string& hostDir, std::string_view name, bool fatMount);
// The host name of the entry whose short name equals the name ignoring case.
std::optional<std::string> findByShortName(const std::string& hostDir, std::string_view shortName,
                                           bool fatMount);

}  // namespace platform::shortnames
