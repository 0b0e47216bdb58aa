/*
 * Turns the INI data file into an AddressBookFile. readAddressBookFile loads the file, takes the
 * three switches of the book section, and hands every entry section to readEntry in the order
 * sections() lists them. readEntry splits each line at its first "=" and keeps only lines whose
 * key is a hex tag. It folds repeated tags into one Property through addValue, so properties
 * follow the order of each tag's first line.
 */
#include "outlookexport/standin/ablink/AddressBookFile.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "outlookexport/standin/IniEscapes.h"
#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/TextCompare.h"

namespace ablink {

namespace {

constexpr const char* kBookSection = "address book";
constexpr std::string_view kEntryPrefix = "entry";

// Succeeds only when the whole text is digits of the base, with an optional leading minus. "12a",
// "", and values beyond int64 give nothing.
std::optional<std::int64_t> parseNumber(std::string_view text, int base) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> optionalInteger(const platform::IniFile& ini, const char* key) {
  const auto value = parseNumber(ini.readString(kBookSection, key, ""), 10);
  // The 64-bit parse allows the range check here. "3000000000" parses but is rejected. An absent
  // key, read as "", gives nothing.
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

bool isEntrySection(std::string_view name) {
  // The prefix test is case-folded, so "Entry 2" and "entries" both count. A name shorter than the
  // prefix is compared whole and fails.
  return platform::text::equalCaseFolded(name.substr(0, kEntryPrefix.size()), kEntryPrefix);
}

// "0x3001001E" as a tag; nothing for any other key.
std::optional<std::uint32_t> parseTag(std::string_view key) {
  if (key.size() < 3 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X')) return std::nullopt;
  const auto tag = parseNumber(key.substr(2), 16);
  // from_chars accepts a minus sign, so "0x-1" parses to -1 and is turned away here.
  if (!tag || *tag < 0 || *tag > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*tag);
}

void addValue(Entry& entry, std::uint32_t tag, std::string value) {
  const auto found = std::find_if(entry.properties.begin(), entry.properties.end(),
                                  [tag](const Property& property) { return property.tag == tag; });
  if (found != entry.properties.end()) {
    found->values.push_back(std::move(value));
  } else {
    entry.properties.push_back(Property{tag, {std::move(value)}});
  }
}

Entry readEntry(const platform::IniFile& ini, const std::string& section) {
  Entry entry;
  for (const std::string& line : ini.sectionValues(section)) {
    const std::size_t equals = line.find('=');
    const auto tag = parseTag(std::string_view(line).substr(0, equals));
    if (!tag) continue;
    const std::string value = standin::unescapeIniValue(std::string_view(line).substr(equals + 1));
    // Escapes are undone on the UTF-8 text before the code-page conversion.
    addValue(entry, *tag, platform::codepage::fromUtf8(value));
  }
  return entry;
}

}  // namespace

std::optional<AddressBookFile> readAddressBookFile(const std::string& hostPath) {
  const platform::IniFile ini(hostPath);
  if (!ini.loaded()) return std::nullopt;
  AddressBookFile book;
  book.openFails = ini.readString(kBookSection, "open", "") == "fail";
  book.entriesOverride = optionalInteger(ini, "entries_override");
  book.fillLimit = optionalInteger(ini, "fill_limit");
  for (const std::string& section : ini.sections()) {
    if (isEntrySection(section)) book.entries.push_back(readEntry(ini, section));
  }
  return book;
}

}  // namespace ablink
