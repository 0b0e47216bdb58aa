#include "player/pc/M3uPaser.h"

#include <stdexcept>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr std::string_view kParentPrefix = "..\\";
// Characters no Windows path may hold; ":" is allowed only after a drive letter.
constexpr std::string_view kInvalidPathChars = "<>\"|?*:";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithDrive(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// Without leading and trailing blanks and control characters.
std::string_view Trimmed(std::string_view line) {
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

// The lines of the text; each ends at CR LF or at LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Raises for an entry that cannot name a file: a URL, a stray ":" or a
// character Windows refuses in a path (double-byte characters are whole).
void CheckEntry(std::string_view entry) {
  const std::size_t start = StartsWithDrive(entry) ? 2 : 0;
  for (std::size_t i = start; i < entry.size(); ++i) {
    const auto byte = static_cast<unsigned char>(entry[i]);
    if (platform::codepage::isLeadByte(byte)) {
      ++i;
    } else if (byte < ' ' || kInvalidPathChars.find(entry[i]) != std::string_view::npos) {
      throw std::invalid_argument("not a file path: " + std::string(entry));
    }
  }
}

// The folder one level up ("C:\A\B\" gives "C:\A\"); a drive root stays.
std::string ParentFolder(const std::string& folder) {
  if (folder.size() <= 3) return folder;
  return FolderOf(std::string_view(folder).substr(0, folder.size() - 1));
}

std::string AbsoluteEntry(std::string baseFolder, std::string_view entry) {
  if (baseFolder.size() <= 2 || !StartsWithDrive(baseFolder)) return {};
  CheckEntry(entry);
  if ((!entry.empty() && entry.front() == '\\') || StartsWithDrive(entry)) return std::string(entry);
  while (entry.substr(0, kParentPrefix.size()) == kParentPrefix) {
    entry.remove_prefix(kParentPrefix.size());
    baseFolder = ParentFolder(baseFolder);
  }
  return baseFolder + std::string(entry);
}

std::string ReadPlayList(const std::string& fileName) {
  platform::File file = platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                                             platform::Disposition::OpenExisting);
  std::optional<std::string> text;
  if (file.isOpen()) text = file.readAll();
  if (!text) {
    const platform::ErrorCode code = file.isOpen() ? platform::lastError() : file.error();
    throw platform::EInOutError("Cannot open file \"" + fileName + "\"", code);
  }
  return std::move(*text);
}

}  // namespace

void TM3uPaser::LoadFromFile(const std::string& fileName) {
  const std::string text = ReadPlayList(fileName);
  const std::string baseFolder = WithTrailingBackslash(FolderOf(fileName));
  std::vector<std::string> entries;
  for (const std::string_view line : SplitLines(text)) {
    const std::string_view entry = Trimmed(line);
    if (entry.empty() || entry.front() == '#') continue;
    try {
      entries.push_back(AbsoluteEntry(baseFolder, entry));
    } catch (const std::invalid_argument&) {
      // An entry that names no file is left out.
    }
  }
  entries_ = std::move(entries);
}

bool TM3uPaser::GetItem(int index, std::string& text) const {
  if (index < 0 || index >= GetCount()) return false;
  text = entries_[static_cast<std::size_t>(index)];
  return true;
}
