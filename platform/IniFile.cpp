/*
 * Holds an INI file in memory as ordered sections of key/value entries, read once by the
 * constructor and written back whole by save. Section and key lookups ignore ASCII case and use
 * the first match. Writes update the first matching entry or append a new one, so the file's order
 * is kept. If the file cannot be read, loaded_ stays false and there are no sections.
 */
#include "platform/IniFile.h"

#include <string_view>

#include "platform/IntegerText.h"
#include "platform/private/AsciiText.h"
#include "platform/private/HostFiles.h"

namespace platform {

namespace {

// Lines end in LF or CR LF; a lone CR ends a line too, as Notepad wrote them.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // A CR LF pair counts as one break: "a\r\n\r\nb" gives "a", "", "b"; text ending in a break
    // adds no empty last line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// Blank lines and lines starting with ';' or '#' are skipped, so they are not kept when the file
// is saved.
bool isComment(std::string_view line) { return line.empty() || line[0] == ';' || line[0] == '#'; }

}  // namespace

IniFile::IniFile(std::string hostPath) : hostPath_(std::move(hostPath)) {
  const auto text = hostfiles::readAll(hostPath_);
  if (!text) return;
  loaded_ = true;
  Section* current = nullptr;
  for (const std::string_view raw : splitLines(*text)) {
    const std::string_view line = ascii::trim(raw);
    if (isComment(line)) continue;
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      // The name is the trimmed text between '[' and the first ']', or the rest of the line if
      // there is none: "[ Fonts ]" gives "Fonts".
      const std::string name(ascii::trim(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
      // A repeated section header adds its entries to the first section of that name.
      current = findSection(name);
      if (current == nullptr) current = &sections_.emplace_back(Section{name, {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    // Lines before any section, or with no '=', are dropped.
    if (current == nullptr || equals == std::string_view::npos) continue;
    // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    current->entries.push_back(
        Entry{std::string(ascii::trim(line.substr(0, equals))), std::string(ascii::trim(line.substr(equals + 1)))});
  }
}

const IniFile::Section* IniFile::findSection(const std::string& name) const {
  for (const Section& section : sections_) {
    if (ascii::equalBytesIgnoringAsciiCase(section.name, name)) return &section;
  }
  return nullptr;
}

IniFile::Section* IniFile::findSection(const std::string& name) {
  // Reuses the const lookup; the cast is sound because this object is not const here.
  return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  const Section* found = findSection(section);
  if (found == nullptr) return defaultValue;
  for (const Entry& entry : found->entries) {
    if (ascii::equalBytesIgnoringAsciiCase(entry.key, key)) return entry.value;
  }
  return defaultValue;
}

int IniFile::readInteger(const std::string& section, const std::string& key, int defaultValue) const {
  // A missing key reads as an empty string; whenever parseInteger gives nothing, the default is
  // returned.
  return parseInteger(readString(section, key, {})).value_or(defaultValue);
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
  Section* found = findSection(section);
  if (found == nullptr) found = &sections_.emplace_back(Section{section, {}});
  for (Entry& entry : found->entries) {
    if (ascii::equalBytesIgnoringAsciiCase(entry.key, key)) {
      entry.value = value;
      return;
    }
  }
  found->entries.push_back(Entry{key, value});
}

void IniFile::eraseSection(const std::string& section) {
  // Removes every section with that name, ignoring case.
  std::erase_if(sections_, [&](const Section& s) { return ascii::equalBytesIgnoringAsciiCase(s.name, section); });
}

bool IniFile::sectionExists(const std::string& section) const { return findSection(section) != nullptr; }

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> names;
  for (const Section& section : sections_) names.push_back(section.name);
  return names;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> names;
  if (const Section* found = findSection(section)) {
    for (const Entry& entry : found->entries) names.push_back(entry.key);
  }
  return names;
}

std::vector<std::string> IniFile::sectionValues(const std::string& section) const {
  std::vector<std::string> lines;
  if (const Section* found = findSection(section)) {
    for (const Entry& entry : found->entries) lines.push_back(entry.key + "=" + entry.value);
  }
  return lines;
}

bool IniFile::save() const {
  // CR LF: the files are Windows files and Windows programs read them too.
  std::string text;
  for (const Section& section : sections_) {
    // Each section is followed by a blank line; entries are written in their stored order.
    text += "[" + section.name + "]\r\n";
    for (const Entry& entry : section.entries) text += entry.key + "=" + entry.value + "\r\n";
    text += "\r\n";
  }
  return hostfiles::replaceContent(hostPath_, text);
}

}  // namespace platform
