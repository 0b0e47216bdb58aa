/*
 * Low-level helpers for player files. They read and write little-endian fields, unpack and pack
 * fixed-width text fields without splitting double-byte characters, and split paths while ignoring
 * separator bytes inside double-byte characters. They also write and copy whole files, and delete
 * a partly copied target on failure. Other helpers find a free numbered file name and encode text
 * with "=XX" hex escapes, folding long encoded lines. The rest build time-stamp names, format a
 * file's product version, and test whether a file is open elsewhere.
 */
#include "player/files/ZqUtil.h"

#include <algorithm>
#include <array>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"
#include "platform/LocalTime.h"
#include "platform/ProductVersion.h"
#include "platform/TextCompare.h"
#include "platform/WinError.h"

std::vector<TFindRec> FindRecTable;
std::vector<int> IntegerTable;

namespace {

constexpr std::size_t kCopyBlockSize = 1024;
constexpr char kEscape = '=';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Returns -1 for any character that is not a hex digit; the decoder stops there.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Writes upper-case hex digits with no padding and at least one digit, so 0 gives "0" and 0x1A
// gives "1A".
std::string HexText(std::uint32_t value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), kHexDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return digits;
}

[[noreturn]] void RaiseIoError(platform::ErrorCode code) {
  throw platform::EInOutError("I/O error " + std::to_string(code), code);
}

// The position just after the path's last separator (one of the given
// bytes), 0 without one; a separator byte inside a double-byte character does
// not count.
std::size_t FolderEnd(std::string_view path, std::string_view separators) {
  std::size_t end = 0;
  const int codePage = platform::codepage::active();
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (platform::codepage::isLeadByte(static_cast<unsigned char>(path[i]), codePage)) {
      // Skips the trail byte, so a backslash-valued trail byte is never taken as a separator.
      ++i;
    } else if (separators.find(path[i]) != std::string_view::npos) {
      end = i + 1;
    }
  }
  return end;
}

bool HasWildcard(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

std::uint16_t ReadU16(const std::uint8_t* p) { return platform::le::read16(p); }
std::uint32_t ReadU32(const std::uint8_t* p) { return platform::le::read32(p); }
void WriteU16(std::uint8_t* p, std::uint16_t value) { platform::le::write16(p, value); }
void WriteU32(std::uint8_t* p, std::uint32_t value) { platform::le::write32(p, value); }

// Tests only the high bit, without asking the code page.
bool IsLeadByte(std::uint8_t byte) { return (byte & 0x80) != 0; }

// A single zero byte followed by a non-zero byte is dropped and reading goes on. For example,
// 'A',0,'B',0,0 gives "AB". Returns the length of the result.
std::size_t UnpackTextField(std::string& target, const std::uint8_t* field, std::size_t width) {
  target.clear();
  for (std::size_t i = 0; i < width; ++i) {
    if (field[i] != 0) {
      target.push_back(static_cast<char>(field[i]));
    } else if (i + 1 >= width || field[i + 1] == 0) {
      break;  // two zero bytes in a row, or a zero byte that ends the field
    }
  }
  return target.size();
}

std::size_t UnpackRawField(std::string& target, const std::uint8_t* field, std::size_t width) {
  // Stops at the first zero byte, or takes the whole width if there is none.
  const std::uint8_t* end = std::find(field, field + width, 0);
  target.assign(field, end);
  return target.size();
}

std::size_t PackFixedField(std::uint8_t* target, std::size_t width, std::string_view source) {
  // Pads the field with zeros. When the text fills the whole width, no terminator is left.
  std::fill(target, target + width, 0);
  // Cuts at a character boundary so that a double-byte character is never split across the field's
  // end.
  const std::size_t length = platform::codepage::boundaryAtOrBefore(source, width);
  std::copy_n(source.begin(), length, target);
  // Returns the source's full length, not the number of bytes copied.
  return source.size();
}

std::string TruncatedString(const char* text, std::size_t limit) {
  // A null pointer gives an empty string; longer text is cut at the last whole character within
  // the limit.
  if (text == nullptr) return {};
  const std::string_view view(text);
  return std::string(view.substr(0, platform::codepage::boundaryAtOrBefore(view, limit)));
}

char UpCaseAscii(char c) { return platform::text::upperAscii(c); }

std::string UpperCaseAnsi(std::string_view text) { return platform::text::upperAscii(text); }

std::string FolderOf(std::string_view path) {
  // Keeps everything up to and including the last backslash or colon, so "C:\a\b.txt" gives
  // "C:\a\".
  return std::string(path.substr(0, FolderEnd(path, "\\:")));
}

std::string NameOf(std::string_view path) { return std::string(path.substr(FolderEnd(path, "\\:"))); }

std::string ExtensionOf(std::string_view path) {
  const std::string name = NameOf(path);
  const std::size_t dot = name.rfind('.');
  // The extension includes its dot and comes from the name alone, so "x.d\f" has none.
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string WithoutExtension(std::string_view path) {
  return std::string(path.substr(0, path.size() - ExtensionOf(path).size()));
}

std::string WithTrailingBackslash(std::string path) {
  // Appends a backslash unless the path already ends with one that is not a trail byte; "C:"
  // becomes "C:\". An empty path stays empty.
  if (!path.empty() && FolderEnd(path, "\\") != path.size()) path.push_back('\\');
  return path;
}

void WriteWholeFile(platform::File& file, const void* buffer, std::size_t size) {
  std::size_t written = 0;
  // Writes from offset 0 and then truncates at the end of the data, so that nothing of a longer
  // earlier content remains. A failed seek, a short write or a failed truncate all end in the same
  // failure.
  if (file.seek(0)) {
    written = file.write(buffer, size).value_or(0);
    if (written == size && !file.truncateHere()) written = 0;
  }
  if (written != size) {
    LUMIVOX_ASSERT_FAILED("File Write Size Error:" + std::to_string(platform::lastError()));
  }
}

void WriteFileByPath(const std::string& fileName, const void* buffer, std::size_t size) {
  // Creates or empties the file and writes once. Unlike WriteWholeFile, it raises an I/O error
  // instead of an assertion failure.
  platform::File file = platform::File::open(fileName, platform::kAccessWrite,
                                             platform::kShareReadWrite,
                                             platform::Disposition::CreateAlways);
  if (!file.isOpen()) RaiseIoError(file.error());
  if (file.write(buffer, size).value_or(0) != size) RaiseIoError(platform::lastError());
}

namespace {

// The blocks of the open source into the open target; any error erases the target.
void CopyBlocks(platform::File& source, platform::File& target, const std::string& targetName,
                const TCopyProgress& onBlock) {
  try {
    std::array<std::uint8_t, kCopyBlockSize> block;
    std::uint64_t copied = 0;
    for (;;) {
      const std::optional<std::size_t> read = source.read(block.data(), block.size());
      if (!read) RaiseIoError(platform::lastError());
      if (*read == 0) break;
      if (target.write(block.data(), *read).value_or(0) != *read) {
        throw platform::EInOutError("Error copying file", platform::lastError());
      }
      copied += *read;
      // The callback receives the running total of bytes copied, not the size of the block.
      if (onBlock) onBlock(copied);
    }
  } catch (...) {
    target.close();
    platform::deleteFile(targetName);
    throw;
  }
}

platform::File OpenSource(const std::string& sourceName) {
  return platform::File::open(sourceName, platform::kAccessRead, platform::kShareRead,
                              platform::Disposition::OpenExisting);
}

// The path itself (number 0), then "name_n.ext" for n = number - 1.
class NumberedNames {
 public:
  explicit NumberedNames(const std::string& path)
      : path_(path),
        extension_(ExtensionOf(path)),
        base_(path.substr(0, path.size() - extension_.size()) + "_") {}
  std::string At(std::uint64_t number) const {
    return number == 0 ? path_ : base_ + std::to_string(number - 1) + extension_;
  }

 private:
  const std::string& path_;
  std::string extension_;
  std::string base_;
};

}  // namespace

void CopyFileBlocks(const std::string& sourceName, const std::string& targetName,
                    const TCopyProgress& onBlock) {
  // A missing source is not an error: nothing is created and nothing is raised.
  if (!platform::fileExists(sourceName)) return;
  platform::File source = OpenSource(sourceName);
  if (!source.isOpen()) RaiseIoError(source.error());
  platform::File target = platform::File::open(targetName, platform::kAccessWrite,
                                               platform::kShareNone,
                                               platform::Disposition::CreateAlways);
  if (!target.isOpen()) RaiseIoError(target.error());
  CopyBlocks(source, target, targetName, onBlock);
}

void CopyFileBlocksInto(const std::string& sourceName, platform::File& target, const std::string& targetName,
                        const TCopyProgress& onBlock) {
  if (!target.isOpen()) RaiseIoError(target.error());
  platform::File source = OpenSource(sourceName);
  // The target the caller opened is closed and deleted here too, so a failed source never leaves
  // an empty target behind.
  if (!source.isOpen()) {
    target.close();
    platform::deleteFile(targetName);
    RaiseIoError(source.error());
  }
  CopyBlocks(source, target, targetName, onBlock);
}

std::optional<TNumberedFile> CreateNumberedFile(const std::string& path, unsigned lastNumber, unsigned access,
                                                unsigned share) {
  const NumberedNames names(path);
  // The loop tries the path itself, then name_0 up to name_lastNumber: for "a.txt" with lastNumber
  // 2, it tries a.txt, a_0.txt, a_1.txt and a_2.txt. The bound is computed in 64 bits so that the
  // largest unsigned value cannot wrap.
  for (std::uint64_t number = 0; number <= lastNumber + std::uint64_t{1}; ++number) {
    std::string name = names.At(number);
    platform::File file = platform::File::open(name, access, share, platform::Disposition::CreateNew);
    const platform::ErrorCode error = file.error();
    // A folder at the name refuses access rather than saying it exists.
    const bool taken = error == platform::kErrorFileExists ||
                       (error == platform::kErrorAccessDenied &&
                        platform::fileAttributes(name) != platform::kInvalidAttributes);
    // Any result other than "taken" ends the search, including other open errors; in that case the
    // returned file is not open.
    if (!taken) return TNumberedFile{std::move(name), std::move(file)};
  }
  return std::nullopt;
}

std::string EncodeHexEscapes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Control bytes, bytes from 0x80 upwards and "=" itself are escaped. For example, byte 0xE9
    // gives "=E9" and "=" gives "=3D".
    if (byte < 0x20 || c == kEscape || byte >= 0x80) {
      result.push_back(kEscape);
      result.push_back(kHexDigits[byte >> 4]);
      result.push_back(kHexDigits[byte & 0xF]);
    } else {
      result.push_back(c);
    }
  }
  return result;
}

std::string DecodeHexEscapes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      result.push_back(text[i]);
      continue;
    }
    // A truncated or malformed escape ends the decoding, and the rest of the text is dropped.
    if (i + 2 >= text.size()) break;  // an "=" without room for two digits
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) break;
    result.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return result;
}

void FoldEscapedLine(std::vector<std::string>& lines, std::string_view text) {
  constexpr std::size_t kMaxLine = 76;
  // A line of exactly 76 characters is kept whole.
  while (text.size() > kMaxLine) {
    // A piece of 75 characters, shortened so that no "=XX" is cut apart.
    std::size_t piece = 75;
    // An "=" at position 73 or 74 would have its two hex digits cut off by a 75-character piece,
    // so the piece ends just before it. Each piece gets a trailing "=", so no output line is
    // longer than 76 characters.
    if (text[73] == kEscape) {
      piece = 73;
    } else if (text[74] == kEscape) {
      piece = 74;
    }
    lines.push_back(std::string(text.substr(0, piece)) + kEscape);
    text.remove_prefix(piece);
  }
  lines.emplace_back(text);
}

std::string RemoveCharsInSet(std::string_view text, std::string_view set) {
  std::string result;
  result.reserve(text.size());
  const int codePage = platform::codepage::active();
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte of the code page is copied with its trail byte, or alone at
    // the text's end; in a single-byte code page every byte is a character.
    const bool lead = platform::codepage::isLeadByte(static_cast<unsigned char>(text[i]), codePage);
    const std::size_t length = lead && i + 1 < text.size() ? 2 : 1;
    // Lead bytes, and the trail bytes copied with them, are never removed; only single-byte
    // characters are checked against the set.
    if (lead || set.find(text[i]) == std::string_view::npos) result.append(text.substr(i, length));
    i += length;
  }
  return result;
}

std::string MakeTimeStampName() {
  const platform::SystemTime now = platform::localTime();
  std::string name;
  for (const int part : {now.year, now.month, now.day, now.hour, now.minute, now.second}) {
    // Parts have no padding or separators: hour 9, minute 5 and second 30 add "9530".
    name += std::to_string(part);
  }
  return name;
}

std::string GetProductVersionText(const std::string& fileName) {
  const std::optional<platform::ProductVersion> version = platform::readProductVersion(fileName);
  if (!version) return {};
  // Prints the four 16-bit parts in hex: a most-significant value of 0x0001000A gives "1.A" for
  // the first two parts.
  return HexText(version->mostSignificant >> 16) + "." + HexText(version->mostSignificant & 0xFFFF) +
         "." + HexText(version->leastSignificant >> 16) + "." +
         HexText(version->leastSignificant & 0xFFFF);
}

bool IsFileInUse(const std::string& fileName) {
  if (!platform::fileExists(fileName)) return false;
  const std::uint32_t attributes = platform::fileAttributes(fileName);
  // Clearing the attributes lets a read-only file open for writing; the original attributes are
  // restored right after the open attempt.
  platform::setFileAttributes(fileName, platform::kAttrArchive);
  platform::File file = platform::File::open(fileName, platform::kAccessReadWrite,
                                             platform::kShareNone,
                                             platform::Disposition::OpenExisting);
  platform::setFileAttributes(fileName, attributes);
  const bool opened = file.isOpen();
  file.close();
  // Any failure of the exclusive open counts as in use, whatever the reason.
  return !opened;
}

bool GetLongFileName(const std::string& path, std::string& result) {
  // On failure the result is left holding the input path.
  result = path;
  // A wildcard pattern could match many entries, so it is refused.
  if (HasWildcard(path)) return false;
  const std::vector<platform::DirEntry> entries = platform::listDirectory(path);
  if (entries.empty()) return false;
  // Takes the long name of the first listed entry.
  result = entries.front().longName;
  return true;
}
