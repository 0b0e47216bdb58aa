#pragma once
// Windows names as ANSI text in the system code page: splitting paths,
// comparing and matching ignoring case, and the 8.3 name rules. Double-byte
// characters are kept whole: a trail byte is never a separator, never
// case-folded and never cut off.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ansiname {

// The components of a path split at "\" and "/" (empty components dropped).
std::vector<std::string> splitPath(std::string_view path);
// Where the path's last component starts: after its last "\" or "/", as
// splitPath splits; 0 when it has none.
std::size_t lastComponentStart(std::string_view path);

// Equal once ASCII letters outside double-byte characters are upper-cased
// (text::upperAscii): the comparison of Windows names.
bool equalCharactersIgnoringAsciiCase(std::string_view a, std::string_view b);

// "*" (any run) and "?" (one character) against a name, ignoring case. A
// pattern ending in ".*" also matches names without an extension, as
// FindFirstFile does ("*.*" lists everything).
bool matchesWildcard(std::string_view pattern, std::string_view name);

// True when the name is a valid 8.3 name as it stands: a base of 1 to 8 and
// an optional extension of 1 to 3 legal characters, no spaces; case aside, as
// Windows judges it ("readme.txt" needs no separate short name).
bool fitsShortForm(std::string_view name);

// The Windows short form BASENA~N.EXT of a long name: upper case, spaces and
// dots dropped from the base, "+,;=[]" and host-only characters as "_", the
// base cut so that base, "~" and the number fit in 8.
std::string tailName(std::string_view longName, unsigned number);
// A tail name split where the tail names of one long name differ:
// "LONGNA~12.TXT" gives the stem "LONGNA~.TXT" and the number 12. Two names
// split alike only when they are equal byte for byte. Nothing for a name
// without a tail number: no "~" and digits (no leading zero, at most six)
// ending the part before the first ".".
struct TailParts {
  std::string stem;
  unsigned number = 0;
};
std::optional<TailParts> splitTailName(std::string_view shortName);
// The number of a tail name ("LONGNA~12.TXT" gives 12), 0 when it has none.
unsigned tailNumber(std::string_view shortName);

}  // namespace platform::ansiname
