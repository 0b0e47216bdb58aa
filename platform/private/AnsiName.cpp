/*
 * Works on file names in the active ANSI code page, cutting text into characters of one byte or a
 * lead and trail byte. It splits paths, matches wildcards, tests names against the 8.3 short form,
 * and builds and parses numbered short names such as "LONGFI~1.HTM". Each public function either
 * splits its input with characters or steps through it with charLength, reading the code page once
 * per call and passing it down.
 */
#include "platform/private/AnsiName.h"

#include <algorithm>
#include <cstddef>

#include "platform/CodePage.h"
#include "platform/TextCompare.h"

namespace platform::ansiname {

namespace {

// One character of ANSI text: one byte, or a lead byte and its trail byte.
std::size_t charLength(std::string_view text, std::size_t at, int codePage) {
  // A lead byte at the very end has no trail byte and counts as a single character.
  if (at + 1 < text.size() && codepage::isLeadByte(static_cast<unsigned char>(text[at]), codePage)) return 2;
  return 1;
}

std::vector<std::string_view> characters(std::string_view text) {
  // The code page is asked for once: names are cut into characters by the thousand.
  const int codePage = codepage::active();
  std::vector<std::string_view> chars;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = charLength(text, at, codePage);
    chars.push_back(text.substr(at, length));
    at += length;
  }
  return chars;
}

bool sameCharacter(std::string_view a, std::string_view b) {
  // Single bytes compare through upperAscii; double-byte characters must match byte for byte.
  if (a.size() == 1 && b.size() == 1) return text::upperAscii(a[0]) == text::upperAscii(b[0]);
  return a == b;
}

bool matchFrom(const std::vector<std::string_view>& pattern, std::size_t p,
               const std::vector<std::string_view>& name, std::size_t n) {
  // Iterative with one back-tracking point per "*": linear enough for file names.
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  // On a mismatch after a '*', the star takes one more name character and matching resumes just
  // past it: "*.c" against "a.b.c" retries until ".c" lines up with the end.
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == "*") {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == "?" || sameCharacter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == "*") ++p;
  return p == pattern.size();
}

// Punctuation a short name may hold besides letters and digits.
constexpr std::string_view kShortNameSpecials = "!#$%&'()-@^_`{}~";
// Characters that cleanedPart turns into '_'.
constexpr std::string_view kReplacedInShortNames = "+,;=[]\"*/:<>?\\|";

bool isLegalShortCharacter(std::string_view ch) {
  // Every double-byte character, and every byte of 0x80 or above, is accepted.
  if (ch.size() == 2) return true;
  const auto byte = static_cast<unsigned char>(ch[0]);
  if (byte >= 0x80) return true;
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
    return true;
  }
  return kShortNameSpecials.find(ch[0]) != std::string_view::npos;
}

// A short-name part: legal characters upper-cased, others "_", spaces and
// dots dropped, cut to at most maxBytes on a character boundary.
std::string cleanedPart(std::string_view part, std::size_t maxBytes, int codePage) {
  // Walked a character at a time and left as soon as the part is full: a
  // long name gives only its first few characters.
  std::string out;
  for (std::size_t at = 0; at < part.size();) {
    const std::string_view ch = part.substr(at, charLength(part, at, codePage));
    at += ch.size();
    // Spaces and dots are dropped inside the part too: "my file" gives "MYFILE".
    if (ch == " " || ch == ".") continue;
    const bool replaced = ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 ||
                                             kReplacedInShortNames.find(ch[0]) != std::string_view::npos);
    // A character that does not fit ends the part, so a double-byte character is never split: with
    // one byte of room left, it is left out.
    if (out.size() + (replaced ? 1 : ch.size()) > maxBytes) break;
    if (replaced) {
      out += '_';
    } else if (ch.size() == 1) {
      out += text::upperAscii(ch[0]);
    } else {
      out += ch;  // a double-byte character is never case-folded
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> splitPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string current;
  for (const std::string_view ch : characters(path)) {
    // Separators count only at character starts. Empty parts from leading or doubled separators
    // are skipped: "\a//b\" gives "a" and "b".
    if (ch == "\\" || ch == "/") {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += ch;
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

std::size_t lastComponentStart(std::string_view path) {
  const int codePage = codepage::active();
  std::size_t start = 0;
  // Steps by whole characters so a trail byte equal to '\' is not taken for a separator; a path
  // ending in a separator gives path.size().
  for (std::size_t at = 0; at < path.size(); at += charLength(path, at, codePage)) {
    if (path[at] == '\\' || path[at] == '/') start = at + 1;
  }
  return start;
}

bool equalCharactersIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Byte lengths are compared first, so texts of different length are unequal without being
  // upper-cased.
  return a.size() == b.size() && text::upperAscii(a) == text::upperAscii(b);
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  const auto nameChars = characters(name);
  if (matchFrom(characters(pattern), 0, nameChars, 0)) return true;
  constexpr std::string_view kAnyExtension = ".*";
  const bool endsInAnyExtension = pattern.size() >= kAnyExtension.size() &&
                                  pattern.substr(pattern.size() - kAnyExtension.size()) == kAnyExtension;
  // A pattern ending in ".*" also matches a name with no dot: "readme" matches "*.*" through the
  // retry with "*".
  if (!endsInAnyExtension || name.find('.') != std::string_view::npos) return false;
  return matchFrom(characters(pattern.substr(0, pattern.size() - kAnyExtension.size())), 0, nameChars, 0);
}

bool fitsShortForm(std::string_view name) {
  // "." and ".." never fit the short form.
  if (name.empty() || name == "." || name == "..") return false;
  std::size_t baseBytes = 0;
  std::size_t extBytes = 0;
  bool inExtension = false;
  for (const std::string_view ch : characters(name)) {
    if (ch == ".") {
      // A second dot or a leading dot rules the short form out: "A.B.C" and ".X" do not fit.
      if (inExtension || baseBytes == 0) return false;
      inExtension = true;
      continue;
    }
    if (!isLegalShortCharacter(ch)) return false;
    (inExtension ? extBytes : baseBytes) += ch.size();
  }
  constexpr std::size_t kBaseMax = 8;
  constexpr std::size_t kExtMax = 3;
  // Base up to 8 bytes and extension up to 3, a double-byte character counting 2; a trailing dot
  // with no extension, as in "ABC.", does not fit.
  return baseBytes <= kBaseMax && extBytes <= kExtMax && (!inExtension || extBytes > 0);
}

std::string tailName(std::string_view longName, unsigned number) {
  // Leading dots and spaces are skipped, and the extension follows the last dot of what remains:
  // "..a.tar.gz" gives base "a.tar" and extension "gz".
  const std::size_t firstKept = longName.find_first_not_of(". ");
  const std::string_view name = firstKept == std::string_view::npos ? std::string_view{} : longName.substr(firstKept);
  const std::size_t dot = name.rfind('.');
  const std::string_view basePart = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extPart = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);

  std::string tail(1, '~');
  tail += std::to_string(number);
  constexpr std::size_t kBaseMax = 8;
  constexpr std::size_t kBaseBeforeTail = 6;
  // The room for the base shrinks as the number grows: "~1" leaves 6 bytes, "~12345" leaves 2, and
  // the inner min keeps at least 1.
  const std::size_t baseRoom = std::min(kBaseBeforeTail, kBaseMax - std::min(tail.size(), kBaseMax - 1));
  // Asked once: a new name is weighed against the tail names of thousands.
  const int codePage = codepage::active();
  std::string base = cleanedPart(basePart, baseRoom, codePage);
  // A base with no usable characters becomes "_", so the name never starts with the tilde.
  if (base.empty()) base.push_back('_');
  std::string result = base + tail;
  // "Long File Name.html" with number 1 gives "LONGFI~1.HTM"; an empty extension adds no dot.
  const std::string ext = cleanedPart(extPart, 3, codePage);
  if (!ext.empty()) result += "." + ext;
  return result;
}

std::optional<TailParts> splitTailName(std::string_view shortName) {
  // A name without a dot puts the dot at its end, leaving an empty extension.
  const std::size_t dot = std::min(shortName.find('.'), shortName.size());
  const std::string_view base = shortName.substr(0, dot);
  // The last '~' of the base starts the number.
  const std::size_t tilde = base.rfind('~');
  if (tilde == std::string_view::npos) return std::nullopt;
  const std::string_view digits = base.substr(tilde + 1);
  constexpr std::size_t kMostDigits = 6;
  // One to six digits with no leading zero: "A~0" and "A~01" are not tail names.
  if (digits.empty() || digits.size() > kMostDigits || digits.front() == '0') return std::nullopt;
  unsigned number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(digit - '0');
  }
  // The stem keeps the base through the tilde plus the whole extension: "LONGFI~1.HTM" splits into
  // "LONGFI~.HTM" and 1.
  std::string stem(base.substr(0, tilde + 1));
  stem += shortName.substr(dot);
  return TailParts{std::move(stem), number};
}

unsigned tailNumber(std::string_view shortName) {
  const auto parts = splitTailName(shortName);
  // 0 means no tail; splitTailName never yields it, since it rejects a leading zero.
  return parts ? parts->number : 0;
}

}  // namespace platform::ansiname
