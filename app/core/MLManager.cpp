/*
 * Loads language files into cleaned lines, then reads sections from those lines for the font,
 * forms and message tables. The constructor only lists file names. LoadLanguage reads a file and
 * its font, and any read or number failure unloads everything. ReadSection is the single lookup
 * that FormSection, ApplyToMsgTable and the font reader all rely on.
 */
#include "app/core/MLManager.h"

#include <cstdint>
#include <optional>

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/IntegerText.h"
#include "platform/TextCompare.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr const char* kFontSection = "[FONT_DESCRIPTION]";
constexpr const char* kGlobalSection = "[GLOBAL_STR]";

// The file could not be read or one of its font values is not a number.
struct TLanguageFileError {};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // A line of only blanks and tabs gives an empty string.
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The file's lines as the manager keeps them (see the header).
std::vector<std::string> CleanLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    // The last line is taken even without a final newline.
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The ";" test runs before leading blanks are removed, so an indented ";" line is kept.
    if (line.empty() || line.front() == ';') continue;
    line.erase(0, line.find_first_not_of(" \t"));
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::string ReadWholeFile(const std::string& fileName) {
  platform::File file =
      platform::File::open(fileName, platform::kAccessRead, platform::kShareRead, platform::Disposition::OpenExisting);
  // Opening and reading failures both throw, and LoadLanguage turns that into an unloaded state.
  if (!file.isOpen()) throw TLanguageFileError{};
  std::optional<std::string> content = file.readAll();
  if (!content) throw TLanguageFileError{};
  return std::move(*content);
}

// A font value: a number as the class library reads one, or the file is refused.
std::int32_t ParseInteger(const std::string& text) {
  const std::optional<std::int32_t> value = platform::parseInteger(text);
  if (!value) throw TLanguageFileError{};
  return *value;
}

// "[NAME]": the section of a name, in upper case. Appended piece by piece:
// GCC 12 takes "[" + a string for an overlapping copy (-Wrestrict).
std::string SectionHeader(const std::string& name) {
  std::string header(1, '[');
  header += UpperCaseAnsi(name);
  header += ']';
  return header;
}

// "Name=Value": the name before the first "=", the value after it.
struct TNameValue {
  std::string name;
  std::string value;
};

TNameValue SplitAtEquals(const std::string& line) {
  const std::size_t equals = line.find('=');
  // Without "=" the whole line is the name and the value is empty. "A=B=C" splits into "A" and
  // "B=C".
  if (equals == std::string::npos) return {line, {}};
  return {line.substr(0, equals), line.substr(equals + 1)};
}

}  // namespace

TMLManager::TMLManager(const std::string& folder) : folder_(WithTrailingBackslash(folder)) {
  // With an empty folder nothing is listed, so the language count stays 0.
  if (folder_.empty()) return;
  for (const platform::DirEntry& entry : platform::listDirectory(folder_ + "*" + kExtension)) {
    // Only the extension and surrounding blanks are removed. For example, " English .MLF" lists as
    // "English".
    languages_.push_back(Trimmed(WithoutExtension(entry.longName)));
  }
}

void TMLManager::Unload() {
  lines_.clear();
  current_ = -1;
  font_ = TMLFont{};
}

void TMLManager::LoadLanguage(int index) {
  if (index < 0 || index >= GetLanguageCount() || index == current_) return;
  // Unloading before the read means a failing file never leaves the previous language half in
  // place.
  Unload();
  try {
    lines_ = CleanLines(ReadWholeFile(folder_ + languages_[index] + kExtension));
    ReadFontDescription();
    // The index is set only after the font values parsed, so a failure leaves current_ at -1.
    current_ = index;
  } catch (const TLanguageFileError&) {
    Unload();
  }
}

void TMLManager::SelectLanguageByName(const std::string& name) {
  for (int i = 0; i < GetLanguageCount(); ++i) {
    // There is no break, so each matching name is loaded in turn and the last match stays loaded.
    if (platform::text::equalCaseFolded(languages_[i], name)) LoadLanguage(i);
  }
}

void TMLManager::ReadFontDescription() {
  std::vector<std::string> section;
  ReadSection(kFontSection, &section);
  for (const std::string& line : section) {
    const auto [key, value] = SplitAtEquals(line);
    if (key == "CAHRSET") {
      font_.charset = ParseInteger(value);
    } else if (key == "COLOR") {
      font_.color = static_cast<std::uint32_t>(ParseInteger(value));
    } else if (key == "HEIGHT") {
      // HEIGHT and SIZE clear each other, so whichever comes later in the section is the one used.
      font_.pixelHeight = ParseInteger(value);
      font_.pointSize.reset();
    } else if (key == "NAME") {
      font_.name = value;
    } else if (key == "PITCH") {
      font_.pitch = ParseInteger(value);
    } else if (key == "SIZE") {
      font_.pointSize = ParseInteger(value);
      font_.pixelHeight.reset();
    } else if (key == "STYLE") {
      font_.style = ParseInteger(value);
    }
  }
}

int TMLManager::ReadSection(const std::string& header, std::vector<std::string>* list) const {
  if (list == nullptr) return -1;
  std::size_t i = 0;
  while (i < lines_.size() && lines_[i].compare(0, header.size(), header) != 0) ++i;
  // Scanning starts after the header. If no header matched, i passes the end and nothing is added.
  // front() is never called on an empty string, because CleanLines drops empty lines.
  for (++i; i < lines_.size() && lines_[i].front() != '['; ++i) list->push_back(lines_[i]);
  return 0;
}

std::vector<std::string> TMLManager::FormSection(const std::string& formName) const {
  std::vector<std::string> section;
  ReadSection(SectionHeader(formName), &section);
  return section;
}

void TMLManager::ApplyToMsgTable(TMsgStringList& table) const {
  std::vector<std::string> texts;
  // The table's own lines are appended before the global ones, so the first match found prefers
  // the table's section.
  ReadSection(SectionHeader(table.Name() + "_STR"), &texts);
  ReadSection(kGlobalSection, &texts);
  for (int i = 0; i < table.Count(); ++i) {
    std::string key;
    table.GetKey(i, key);
    const std::string wanted = key + "=";
    for (const std::string& line : texts) {
      if (line.find(wanted) == std::string::npos) continue;
      // The text is everything after the line's first "=". "KEY=a=b" gives "a=b".
      table.SetText(i, line.substr(line.find('=') + 1));
      break;
    }
  }
}
