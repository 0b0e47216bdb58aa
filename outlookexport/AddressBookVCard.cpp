/*
 * Builds one address-book entry's vCard 2.1 text. readValues collects the entry's known properties
 * into one text per field, found by MAPI tag. WriteAddressBookVCard then appends lines in a fixed
 * order: name, organization, title and note, telephones, work and home addresses, gender, web
 * pages and role, birthday, emails, revision. Most lines are written only when their values are
 * not empty. Each address gets an ADR line and a LABEL line declared quoted-printable, whose bytes
 * EncodeLabelValue escapes. Dates are parsed from their property text and reformatted.
 */
#include "outlookexport/AddressBookVCard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "outlookexport/AblinkLibrary.h"
#include "outlookexport/AddressBook.h"
#include "outlookexport/AddressBookTimes.h"
#include "outlookexport/ExportError.h"
#include "platform/CodePage.h"
#include "player/pim/ContentLine.h"

namespace ostrel {

namespace {

// The values the card is made of.
enum Field {
  // Each field is an index into Values; kFieldCount sizes both Values and kTags.
  kSurname, kGivenName, kDisplayNamePrefix, kGeneration, kDisplayName, kNickname, kCompanyName, kDepartmentName,
  kTitle, kComment, kBusinessTelephone, kHomeTelephone, kMobileTelephone, kPagerTelephone, kBusinessFax, kHomeFax,
  kOfficeLocation, kStreetAddress, kLocality, kStateOrProvince, kPostalCode, kCountry, kHomeStreet, kHomeCity,
  kHomeStateOrProvince, kHomePostalCode, kHomeCountry, kGender, kPersonalHomePage, kBusinessHomePage, kProfession,
  kBirthday, kEmailAddress, kContactEmailAddresses, kLastModificationTime, kFieldCount
};

using Values = std::array<std::string, kFieldCount>;

// The MAPI property tag of each value.
constexpr std::array<std::pair<std::int32_t, Field>, kFieldCount> kTags = {{
    {0x3A11001E, kSurname},              {0x3A06001E, kGivenName},
    {0x3A45001E, kDisplayNamePrefix},    {0x3A05001E, kGeneration},
    {kTagDisplayName, kDisplayName},     {0x3A4F001E, kNickname},
    {0x3A16001E, kCompanyName},          {0x3A18001E, kDepartmentName},
    {0x3A17001E, kTitle},                {0x3004001E, kComment},
    {0x3A08001E, kBusinessTelephone},    {0x3A09001E, kHomeTelephone},
    {0x3A1C001E, kMobileTelephone},      {0x3A21001E, kPagerTelephone},
    {0x3A24001E, kBusinessFax},          {0x3A25001E, kHomeFax},
    {0x3A19001E, kOfficeLocation},       {0x3A29001E, kStreetAddress},
    {0x3A27001E, kLocality},             {0x3A28001E, kStateOrProvince},
    {0x3A2A001E, kPostalCode},           {0x3A26001E, kCountry},
    {0x3A5D001E, kHomeStreet},           {0x3A59001E, kHomeCity},
    {0x3A5C001E, kHomeStateOrProvince},  {0x3A5B001E, kHomePostalCode},
    {0x3A5A001E, kHomeCountry},          {0x3A4D0002, kGender},
    {0x3A50001E, kPersonalHomePage},     {0x3A51001E, kBusinessHomePage},
    {0x3A46001E, kProfession},           {0x3A420040, kBirthday},
    {0x3003001E, kEmailAddress},         {0x3A56101E, kContactEmailAddresses},
    {kTagLastModificationTime, kLastModificationTime},
}};

// The lines written when their value is not empty, in card order.
struct ValueLine {
  const char* head;
  Field field;
};
constexpr ValueLine kTelephones[] = {
    {"TEL;WORK;VOICE:", kBusinessTelephone}, {"TEL;HOME;VOICE:", kHomeTelephone},
    {"TEL;CELL;VOICE:", kMobileTelephone},   {"TEL;PAGER;VOICE:", kPagerTelephone},
    {"TEL;WORK;FAX:", kBusinessFax},         {"TEL;HOME;FAX:", kHomeFax},
};
constexpr ValueLine kWebAndProfession[] = {
    {"URL;HOME:", kPersonalHomePage}, {"URL;WORK:", kBusinessHomePage}, {"ROLE:", kProfession}};

// One address: its ADR line (the head, then its values joined by ";") and
// its label (each value followed by its separator).
struct AddressPart {
  Field field;
  const char* labelSeparator;
};
struct Address {
  const char* adrHead;
  const char* labelHead;
  std::span<const AddressPart> parts;
};
constexpr AddressPart kWorkParts[] = {{kOfficeLocation, " "}, {kStreetAddress, " "}, {kLocality, ", "},
                                      {kStateOrProvince, " "}, {kPostalCode, " "},   {kCountry, " "}};
constexpr AddressPart kHomeParts[] = {
    {kHomeStreet, " "}, {kHomeCity, ", "}, {kHomeStateOrProvince, " "}, {kHomePostalCode, " "}, {kHomeCountry, " "}};
// The work head leaves one empty ADR value before the office location; the home head leaves two
// before the street.
constexpr Address kWorkAddress{"ADR;WORK:;", "LABEL;WORK;ENCODING=QUOTED-PRINTABLE:", kWorkParts};
constexpr Address kHomeAddress{"ADR;HOME:;;", "LABEL;HOME;ENCODING=QUOTED-PRINTABLE:", kHomeParts};

constexpr char kLineEnd[] = "\r\n";

// A linear search over the 35 tags; an unknown tag gives nothing and its property is skipped.
std::optional<Field> fieldOf(std::int32_t tag) {
  const auto found = std::find_if(kTags.begin(), kTags.end(), [tag](const auto& known) { return known.first == tag; });
  return found == kTags.end() ? std::nullopt : std::optional<Field>(found->second);
}

Values readValues(ExportContext& context, std::int32_t entryIndex) {
  Values values;
  AblinkEntry& entry = AddressBookEntry(context, entryIndex);
  const std::int32_t count = ablink::GetNumProps(context.addressBookHandle, entry);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t tag = ablink::GetPropTag(context.addressBookHandle, entry, i);
    if (const std::optional<Field> field = fieldOf(tag)) {
      // Values are stored with their line breaks already turned into blanks, the form every later
      // emptiness check and line uses.
      values[*field] = LineBreaksToBlanks(ReadEntryProperty(context, tag, entryIndex));
    }
  }
  return values;
}

// Puts CR LF before every line except the first, so the card ends without a line end.
void addLine(std::string& card, std::string_view line) {
  if (!card.empty()) card += kLineEnd;
  card += line;
}

void addWhenPresent(std::string& card, const Values& values, std::span<const ValueLine> lines) {
  for (const ValueLine& line : lines) {
    if (!values[line.field].empty()) addLine(card, line.head + values[line.field]);
  }
}

// Only spaces are trimmed; a text made only of blanks gives an empty text.
std::string withoutBlanksAround(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Every ";" at the text's end removed, in place.
std::string& TrimTrailingSemicolons(std::string& text) {
  while (!text.empty() && text.back() == ';') text.pop_back();
  return text;
}

// The hexadecimal digits of a code: none to spare, a negative code as its 16 bits.
std::string hexDigits(std::int16_t code) {
  char digits[8];
  // Goes through uint16_t so that a negative code gives its 16 bits. For example, -32096 gives
  // "82A0", while a positive code keeps minimal digits, so 255 gives "FF".
  const auto bits = static_cast<unsigned>(static_cast<std::uint16_t>(code));
  std::snprintf(digits, sizeof digits, code < 0 ? "%04X" : "%X", bits);
  return digits;
}

std::string encodedCode(std::int16_t code) {
  const std::string digits = hexDigits(code);
  std::string encoded;
  // Digits are taken in pairs from the left, so an odd digit count leaves a single digit at the
  // end. Thus 255 gives "=FF", 0 gives "=0", and 82A0 gives the byte 0x82 followed by "=A0".
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const std::string pair = digits.substr(i, 2);
    if (pair[0] >= '1' && pair[0] <= '8') {
      encoded += static_cast<char>(std::stoi(pair, nullptr, 16));
    } else {
      encoded += "=" + pair;
    }
  }
  return encoded;
}

// Each character of the code-page text (a lead byte and the byte after it
// are one character; a lone lead byte at the end is one byte) by its code as
// a signed 16-bit number: 1 to 254 as it is; any other code's upper-case
// hexadecimal digits (a negative code as the four of its 16 bits) taken in
// pairs from the left, a pair starting with "1" to "8" as the byte of that
// value, any other as "=" and the pair.
std::string EncodeLabelValue(std::string_view text) {
  const int codePage = platform::codepage::active();
  std::string encoded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const bool pair = platform::codepage::isLeadByte(lead, codePage) && i + 1 < text.size();
    const std::size_t length = pair ? 2 : 1;
    const auto code = pair ? static_cast<std::int16_t>(lead << 8 | static_cast<unsigned char>(text[i + 1]))
                           : static_cast<std::int16_t>(lead);
    // Single bytes 0x01 to 0xFE pass unchanged. A 0x00 or 0xFF byte, or a pair with a nonzero lead
    // byte, is escaped through encodedCode; for example, lead 0x82 with 0xA0 makes the code
    // 0x82A0, which is negative as int16_t.
    if (code >= 1 && code <= 254) {
      encoded += text.substr(i, length);
    } else {
      encoded += encodedCode(code);
    }
    i += length;
  }
  return encoded;
}

std::string label(const Values& values, const Address& address) {
  std::string text;
  for (const AddressPart& part : address.parts) {
    // Each nonempty part is followed by its separator. For example, home values "1 Main St",
    // "Springfield", "IL", "62701" and "USA" give "1 Main St Springfield, IL 62701 USA ".
    if (!values[part.field].empty()) text += values[part.field] + part.labelSeparator;
  }
  text = withoutBlanksAround(text);
  // A closing comma is removed only when it is the text's only comma. A lone locality
  // "Springfield, " trims to "Springfield,", then loses the comma and becomes "Springfield".
  if (!text.empty() && text.find(',') == text.size() - 1) text.pop_back();
  return withoutBlanksAround(text);
}

void addAddress(std::string& card, const Values& values, const Address& address) {
  // Neither ADR nor LABEL is written when every value of the address is empty.
  const bool present = std::any_of(address.parts.begin(), address.parts.end(),
                                   [&](const AddressPart& part) { return !values[part.field].empty(); });
  if (!present) return;
  std::string adr = address.adrHead;
  // Every part takes its place, empty or not, so the values keep their positions. A home address
  // with only a city gives "ADR;HOME:;;;Springfield;;;".
  for (std::size_t i = 0; i < address.parts.size(); ++i) adr += (i == 0 ? "" : ";") + values[address.parts[i].field];
  addLine(card, adr);
  // Trims the end of the card, which is the ADR line just added, so the example becomes
  // "ADR;HOME:;;;Springfield".
  TrimTrailingSemicolons(card);
  addLine(card, address.labelHead + EncodeLabelValue(label(values, address)));
}

// The time of a date property's text; nothing when it is no date.
std::optional<platform::SystemTime> timeOf(std::string_view text) {
  const auto date = EntryDateFromText(text);
  return date ? platform::com::systemTimeFromDate(*date) : std::nullopt;
}

// Only the date is kept: a birthday text that parses gives "BDAY:" and eight digits, such as
// BDAY:19750304, while text that is no date writes no line.
std::optional<std::string> birthdayLine(const std::string& birthday) {
  const auto time = timeOf(birthday);
  if (!time) return std::nullopt;
  char line[32];
  std::snprintf(line, sizeof line, "BDAY:%04d%02d%02d", time->year, time->month, time->day);
  return line;
}

std::optional<std::string> revisionLine(const std::string& modified, float zoneHours) {
  const auto date = EntryDateFromText(modified);
  // The local modification time is shifted by the zone's bias to UTC before formatting, hence the
  // closing Z. A failure at any of the three steps drops the line.
  const auto utc = date ? ShiftedByZone(*date, zoneHours) : std::nullopt;
  const auto time = utc ? platform::com::systemTimeFromDate(*utc) : std::nullopt;
  if (!time) return std::nullopt;
  char line[40];
  std::snprintf(line, sizeof line, "REV:%04d%02d%02dT%02d%02d%02dZ", time->year, time->month, time->day, time->hour,
                time->minute, time->second);
  return line;
}

// The items of a ";"-separated list, the empty ones (the one after a closing ";" too) included.
std::vector<std::string> splitAtSemicolons(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // Each ";" ends one item, and the text after the last ";" is one more item, empty when the list
  // ends in ";". For example, "a;b;" gives "a", "b" and "".
  for (std::size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1) {
    items.push_back(list.substr(start, end - start));
  }
  items.push_back(list.substr(start));
  return items;
}

void addEmails(std::string& card, const Values& values) {
  const std::string& preferred = values[kEmailAddress];
  if (!preferred.empty()) addLine(card, "EMAIL;PREF;INTERNET:" + preferred);
  if (values[kContactEmailAddresses].empty()) return;
  for (const std::string& item : splitAtSemicolons(values[kContactEmailAddresses])) {
    // Items equal to the preferred address are skipped, so that address is written only once, as
    // the preferred line.
    if (item != preferred) addLine(card, "EMAIL;INTERNET:" + item);
  }
}

// The entry's part of a whole-store export's progress and log.
void reportEntry(ExportContext& context, const std::string& displayName) {
  // The status text is set before raiseProgress so the event carries this entry's name. logItem
  // uses currentCount, which already includes this entry.
  const std::u16string name = platform::codepage::toUtf16(displayName);
  context.statusText = name;
  context.raiseProgress();
  context.logItem(name);
}

}  // namespace

std::string WriteAddressBookVCard(ExportContext& context, std::int32_t entryIndex, float zoneHours,
                                  std::int16_t singleEntry) {
  const Values values = readValues(context, entryIndex);
  const bool counted = singleEntry == 0;
  // The entry is counted before any line is built. toInteger therefore raises the overflow error
  // at the 32768th entry, and the count includes this entry when reportEntry logs it.
  if (counted) context.currentCount = toInteger(std::int64_t{context.currentCount} + 1);

  std::string card;
  addLine(card, "BEGIN:VCARD");
  addLine(card, "VERSION:2.1");
  addLine(card, "N:" + values[kSurname] + ";" + values[kGivenName] + ";;" + values[kDisplayNamePrefix] + ";" +
                    values[kGeneration]);
  // Trims the N line's empty trailing values: "N:Doe;John;;;" becomes "N:Doe;John", and an entry
  // with none of the four values gives "N:".
  TrimTrailingSemicolons(card);
  addLine(card, "FN:" + values[kDisplayName]);
  if (counted) reportEntry(context, values[kDisplayName]);
  addWhenPresent(card, values, std::array{ValueLine{"NICKNAME:", kNickname}});
  if (!values[kCompanyName].empty() || !values[kDepartmentName].empty()) {
    addLine(card, "ORG:" + values[kCompanyName] + ";" + values[kDepartmentName]);
  }
  // Trims whatever line is last, which is the ORG line when one was written: "ORG:Acme;" becomes
  // "ORG:Acme".
  TrimTrailingSemicolons(card);
  addWhenPresent(card, values, std::array{ValueLine{"TITLE:", kTitle}, ValueLine{"NOTE:", kComment}});
  addWhenPresent(card, values, kTelephones);
  addAddress(card, values, kWorkAddress);
  addAddress(card, values, kHomeAddress);
  // Only the values "1" and "2" produce a gender line; any other value, "0" included, leaves the
  // line out.
  if (values[kGender] == "1" || values[kGender] == "2") addLine(card, "X-WAB-GENDER:" + values[kGender]);
  addWhenPresent(card, values, kWebAndProfession);
  if (const auto birthday = birthdayLine(values[kBirthday])) addLine(card, *birthday);
  addEmails(card, values);
  if (const auto revision = revisionLine(values[kLastModificationTime], zoneHours)) addLine(card, *revision);
  addLine(card, "END:VCARD");
  return card;
}

}  // namespace ostrel
