/*
 * Turns one contact into vCard text and back, and into the player's device record. Reading unfolds
 * the text's lines and finds the first BEGIN:VCARD … END:VCARD pair with NextCard. Decode then
 * matches each line's name against the property table and files its values into the five field
 * groups; lines of other properties are passed over. Writing goes through Encode, which emits the
 * lines in a fixed order and records in offsets_ where the name, telephone, e-mail, address, title
 * and URL lines start. SaveToStream and BuildDeviceRecord differ only in the Form they pass to
 * Encode and in how they end each line, and every Encode rewrites offsets_.
 */
#include "player/pim/vCardManager.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "player/files/ZqUtil.h"
#include "player/pim/ContentLine.h"

namespace {

// The property table; its order is the dispatch order.
enum Property { kFN, kN, kADR, kTEL, kEMAIL, kTITLE, kROLE, kORG, kURL, kPropertyCount };
// Decode finds a line's name here and switches on its position, so this order must match the
// Property enum. A name not in the table gives kPropertyCount and falls to the default case.
constexpr std::array<std::string_view, kPropertyCount> kProperties = {
    "FN", "N", "ADR", "TEL", "EMAIL", "TITLE", "ROLE", "ORG", "URL"};

// A flag's parameter word as the player's software writes it, and the
// standard spelling that other writers use, also accepted on reading.
struct FlagWord {
  std::string_view written;
  std::string_view standard;
};

// The array order is the TAddressFlag order, so flags[i] and kAddressWords[i] name the same flag;
// FlagHead writes the first word and ReadFlags accepts either.
constexpr std::array<FlagWord, kAddressFlagCount> kAddressWords = {{
    {"DOM", {}}, {"INTL", {}}, {"POSTAL", {}}, {"PARCEL", {}}, {"HOME", {}}, {"WORK", {}}}};

// Indexed by TTelephoneFlag; an entry with a second spelling is read under either but always
// written under its first.
constexpr std::array<FlagWord, kTelephoneFlagCount> kTelephoneWords = {{
    {"PREF", {}}, {"WORK", {}}, {"HOME", {}}, {"VOICE", {}}, {"FAX", {}}, {"MSG", {}},
    {"CELL", {}}, {"PAGER", {}}, {"BBS", {}}, {"MODEM", {}}, {"CAR", {}}, {"ISDN", {}},
    {"VIODEO", "VIDEO"}}};

// Indexed by TEMailFlag; two entries have a second spelling that is accepted on reading only.
constexpr std::array<FlagWord, kEMailFlagCount> kEMailWords = {{
    {"AOL", {}}, {"APPLELINK", {}}, {"ATTMAIL", {}}, {"CIS", {}}, {"EWORD", "EWORLD"},
    {"INTERNET", {}}, {"IBMMAIL", {}}, {"MCMAILE", "MCIMAIL"}, {"POWERSHARE", {}},
    {"PRODIGY", {}}, {"TLX", {}}, {"X400", {}}}};

// Lines no longer than these are a head without any value and are written
// as empty lines ("ADR:" and seven ";", "TEL:", "EMAIL:").
constexpr std::size_t kEmptyAddressLength = 11;
// The limits count a head without flag words: "TEL:" is 4 bytes, "EMAIL:" 6, and "ADR:" with the
// seven ";" from joining eight values is 11. A flag word makes the head longer, so a line with
// flags but no value is longer than these and is kept.
constexpr std::size_t kEmptyTelephoneLength = 4;
constexpr std::size_t kEmptyEMailLength = 6;

template <std::size_t N>
std::array<bool, N> ReadFlags(const TContentLine& line, const std::array<FlagWord, N>& words) {
  // A flag is set when the line carries the written word as a parameter, or the standard word
  // where the table gives one; an empty standard word is never looked up.
  std::array<bool, N> flags{};
  for (std::size_t i = 0; i < N; ++i) {
    flags[i] = line.HasParameter(words[i].written) ||
               (!words[i].standard.empty() && line.HasParameter(words[i].standard));
  }
  return flags;
}

// The property name and the set flag words, each after a ";".
template <std::size_t N>
std::string FlagHead(std::string_view property, const std::array<bool, N>& flags,
                     const std::array<FlagWord, N>& words) {
  // For TEL with HOME and CELL set, the head is "TEL;HOME;CELL": the words follow the table's
  // order, not the order they had in the line that was read.
  std::string head(property);
  for (std::size_t i = 0; i < N; ++i) {
    if (flags[i]) (head += ';') += words[i].written;
  }
  return head;
}

// A value byte that cannot stand as it is in a ".vcf" line: a line break or
// another control byte would end or break the line, a ";" would split the
// component on reading.
bool NeedsEscapes(std::string_view value) {
  return std::any_of(value.begin(), value.end(), [](char c) {
    // The test is on the unsigned byte, so bytes from 0x80 up (UTF-8 or code-page letters) never
    // force quoted-printable.
    return static_cast<unsigned char>(c) < 0x20 || c == ';';
  });
}

// Each value is followed by ";" and the last one is taken off again, so {"a", "", "b"} gives
// "a;;b".
std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) (text += value) += ';';
  text.pop_back();
  return text;
}

// A vCard 3.0 or 4.0 is UTF-8 by definition; older ones are in the code page.
TTextCharset CardCharset(std::vector<TContentLine>::const_iterator begin,
                         std::vector<TContentLine>::const_iterator end) {
  const auto version =
      std::find_if(begin, end, [](const TContentLine& line) { return line.Name() == "VERSION"; });
  // Only the first VERSION line between the marks counts; a card without one is read in the code
  // page.
  if (version == end) return TTextCharset::CodePage;
  const std::string& number = version->Value(0);
  return number == "3.0" || number == "4.0" ? TTextCharset::Utf8 : TTextCharset::CodePage;
}

}  // namespace

void TvCardManager::Clear() {
  organizational_ = {};
  telecom_ = {};
  delivery_ = {};
  identification_ = {};
  explanatory_ = {};
  valid_ = true;
}

void TvCardManager::LoadFromStream(std::istream& stream) {
  Clear();
  // Clear marks the contact valid, so validity is withdrawn until Decode finds a card; an empty
  // stream leaves it false.
  valid_ = false;
  // A stream left in a failed state would ignore the seek; clearing its state first lets the whole
  // stream be read again from position 0.
  stream.clear();
  stream.seekg(0);
  const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (!text.empty()) Decode(text);
}

std::vector<TTextSpan> TvCardManager::CardBlocks(std::string_view text) {
  // lines and spans are filled in step, so an iterator's distance from lines.cbegin() is the index
  // of that line's span.
  std::vector<TContentLine> lines;
  std::vector<TTextSpan> spans;
  for (const TTextLine& line : UnfoldedLines(text)) {
    lines.emplace_back(line.text);
    spans.push_back(line.span);
  }
  std::vector<TTextSpan> blocks;
  for (LineIterator from = lines.cbegin();;) {
    const auto [begin, end] = NextCard(from, lines.cend());
    // The scan ends when no BEGIN is left or a BEGIN has no END after it; such a trailing card
    // gives no block.
    if (end == lines.cend()) return blocks;
    blocks.push_back({spans[begin - lines.cbegin()].begin, spans[end - lines.cbegin()].end});
    // The next search starts after this END line, so blocks never overlap.
    from = end + 1;
  }
}

std::pair<TvCardManager::LineIterator, TvCardManager::LineIterator> TvCardManager::NextCard(LineIterator from,
                                                                                              LineIterator last) {
  const auto isMark = [](std::string_view mark) {
    return [mark](const TContentLine& line) { return line.Name() == mark && line.ValueIs(0, "VCARD"); };
  };
  const auto begin = std::find_if(from, last, isMark("BEGIN"));
  // Without a BEGIN both results are last. With one, the END search starts after it, so a card
  // holds at least its two marks.
  if (begin == last) return {last, last};
  return {begin, std::find_if(begin + 1, last, isMark("END"))};
}

void TvCardManager::Decode(std::string_view text) {
  std::vector<TContentLine> lines;
  for (const TTextLine& line : UnfoldedLines(text)) lines.emplace_back(line.text);
  const auto [begin, end] = NextCard(lines.cbegin(), lines.cend());
  // Only the first card is read and text after its END line is ignored. Without a complete pair
  // the contact stays as LoadFromStream cleared it, and invalid.
  if (end == lines.cend()) return;
  valid_ = true;

  // The charset is fixed for the whole card before any value is decoded, so a VERSION line placed
  // after FN still governs FN.
  const TTextCharset charset = CardCharset(begin + 1, end);
  for (auto line = begin + 1; line != end; ++line) {
    const auto property = std::find(kProperties.begin(), kProperties.end(), line->Name());
    // N, ADR and ORG are cut into their components; every other property
    // is one text, a ";" in it included.
    const auto text = [&line, charset] { return line->Text(charset); };
    const auto components = [&line, charset](std::size_t count) {
      std::vector<std::string> values = line->Components(charset);
      // resize pads missing components with empty strings and drops extra ones: "N:Doe;Jane" gives
      // family Doe, given Jane and three empty parts.
      values.resize(count);
      return values;
    };
    switch (property - kProperties.begin()) {
      case kFN:
        identification_.formattedName = text();
        break;
      case kN: {
        const std::vector<std::string> n = components(5);
        // N replaces every name part but keeps FN, which may come from an earlier line. A later
        // FN, N, TITLE, ROLE, ORG or URL overwrites the earlier one, while each ADR, TEL and EMAIL
        // line adds a record.
        identification_ = {identification_.formattedName, n[0], n[1], n[2], n[3], n[4]};
        break;
      }
      case kADR: {
        const std::vector<std::string> a = components(7);
        delivery_.addresses.push_back(
            {ReadFlags(*line, kAddressWords), a[0], a[1], a[2], a[3], a[4], a[5], a[6]});
        break;
      }
      case kTEL:
        telecom_.telephones.push_back({ReadFlags(*line, kTelephoneWords), text()});
        break;
      case kEMAIL:
        telecom_.emails.push_back({ReadFlags(*line, kEMailWords), text()});
        break;
      case kTITLE:
        organizational_.title = text();
        break;
      case kROLE:
        organizational_.role = text();
        break;
      case kORG: {
        const std::vector<std::string> org = components(2);
        organizational_.orgName = org[0];
        organizational_.orgUnit = org[1];
        break;
      }
      case kURL:
        explanatory_.url = text();
        break;
      default:
        break;
    }
  }
}

std::string TvCardManager::PropertyLine(std::string_view head, const std::vector<std::string>& values,
                                        Form form) {
  // The device record takes the raw values with line breaks turned into blanks: no backslash
  // escapes and no quoted-printable.
  if (form == Form::DeviceRecord) return LineBreaksToBlanks(std::string(head) + ":" + Joined(values));
  // A reader decodes backslash escapes, so a backslash of the text is one.
  std::vector<std::string> escaped;
  for (const std::string& value : values) escaped.push_back(BackslashEscaped(value));
  // When no escaped value holds a control byte or ";", the line is written plain.
  if (std::none_of(escaped.begin(), escaped.end(), NeedsEscapes)) {
    return std::string(head) + ":" + Joined(escaped);
  }
  // The parameters are derived from the whole joined text, but each value is encoded on its own,
  // so the ";" between components stays a literal separator that a reader can split on.
  const std::string parameters = QuotedPrintableParameters(Joined(escaped), TTextCharset::CodePage);
  for (std::string& value : escaped) value = QuotedPrintableValue(value);
  return std::string(head) + parameters + ":" + Joined(escaped);
}

std::vector<std::string> TvCardManager::Encode(Form form) {
  // Each offset is the byte count of the lines before it, each counted with
  // the two zero bytes that end it in the device record.
  offsets_ = {};
  std::vector<std::string> lines;
  std::uint32_t bytes = 0;
  const auto add = [&](std::string line) {
    bytes += static_cast<std::uint32_t>(line.size());
    lines.push_back(std::move(line));
  };
  // here() is the offset the next line will start at. After "BEGIN:VCARD" and an empty FN line it
  // is 11 bytes plus 2 × 2 terminators, so nameLine is 15.
  const auto here = [&] { return bytes + 2 * static_cast<std::uint32_t>(lines.size()); };
  const auto property = [form](std::string_view head, const std::vector<std::string>& values) {
    return PropertyLine(head, values, form);
  };
  const auto addUnlessEmpty = [&](std::string_view name, const std::string& value) {
    // An empty value still adds an empty line, which takes its two terminator bytes in the device
    // record and appears as a blank line in the file.
    add(value.empty() ? std::string() : property(name, {value}));
  };
  const auto addUnlessBare = [&](std::string line, std::size_t bareLength) {
    add(line.size() <= bareLength ? std::string() : std::move(line));
  };

  add("BEGIN:VCARD");
  addUnlessEmpty("FN", identification_.formattedName);
  // nameLine points at N, not at FN, and N is written even when all five parts are empty.
  offsets_.nameLine = here();
  add(property("N", {identification_.familyName, identification_.givenName,
                     identification_.additionalNames, identification_.namePrefix,
                     identification_.nameSuffix}));
  // An offset is set only for a kind that has entries, and it points at the first line of that
  // kind; otherwise it keeps the 0 from the reset above.
  if (!delivery_.addresses.empty()) offsets_.adrLine = here();
  for (const TAddress& a : delivery_.addresses) {
    // The empty eighth value puts a ";" after the country, as after every part.
    addUnlessBare(property(FlagHead("ADR", a.flags, kAddressWords),
                           {a.postOfficeBox, a.extendedAddress, a.street, a.locality, a.region,
                            a.postalCode, a.country, std::string()}),
                  kEmptyAddressLength);
  }
  if (!telecom_.telephones.empty()) offsets_.telLine = here();
  for (const TTelephone& t : telecom_.telephones) {
    addUnlessBare(property(FlagHead("TEL", t.flags, kTelephoneWords), {t.number}),
                  kEmptyTelephoneLength);
  }
  if (!telecom_.emails.empty()) offsets_.emailLine = here();
  for (const TElectronicMail& m : telecom_.emails) {
    addUnlessBare(property(FlagHead("EMAIL", m.flags, kEMailWords), {m.address}), kEmptyEMailLength);
  }
  // titleLine marks the start of the TITLE, ROLE and ORG group and is set whether or not they are
  // filled; urlLine is set the same way.
  offsets_.titleLine = here();
  addUnlessEmpty("TITLE", organizational_.title);
  addUnlessEmpty("ROLE", organizational_.role);
  const bool hasOrg = !organizational_.orgName.empty() || !organizational_.orgUnit.empty();
  // ORG is written when either part is set; with only a unit it starts with an empty name, as in
  // "ORG:;Sales".
  add(hasOrg ? property("ORG", {organizational_.orgName, organizational_.orgUnit}) : std::string());
  offsets_.urlLine = here();
  addUnlessEmpty("URL", explanatory_.url);
  add("END:VCARD");
  return lines;
}

void TvCardManager::SaveToStream(std::ostream& stream) {
  // Empty lines come out as a bare CR LF, so the file keeps one line for each encoded line.
  for (const std::string& line : Encode(Form::File)) stream << line << "\r\n";
}

void TvCardManager::BuildDeviceRecord(TContactRecordHeader& header, std::string& text) {
  const std::vector<std::string> lines = Encode(Form::DeviceRecord);
  header.magic = contact_record::kMagicValue;
  // The offsets count from the start of the text, so the header size is added to make them count
  // from the start of the record.
  header.nameLine = contact_record::kHeaderSize + offsets_.nameLine;
  header.telLine = contact_record::kHeaderSize + offsets_.telLine;
  header.titleLine = contact_record::kHeaderSize + offsets_.titleLine;
  header.emailLine = contact_record::kHeaderSize + offsets_.emailLine;
  header.urlLine = contact_record::kHeaderSize + offsets_.urlLine;
  header.adrLine = contact_record::kHeaderSize + offsets_.adrLine;
  text.clear();
  // Each line ends in two zero bytes, matching the 2 per line that here() counted in Encode.
  for (const std::string& line : lines) (text += line).append(2, '\0');
}

std::string TvCardManager::GetDisplayName() const {
  if (!identification_.formattedName.empty()) return identification_.formattedName;
  // Without FN, family "Doe" and given "Jane" give "Doe Jane"; with neither name, the result is a
  // single blank.
  return identification_.familyName + " " + identification_.givenName;
}

namespace {

template <class Record>
bool CopyOut(const std::vector<Record>& list, std::int32_t index, Record& record) {
  // A negative index is rejected before the cast to size_t. Any index out of range leaves the
  // output untouched.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
  record = list[index];
  return true;
}

template <class Record>
bool CopyIn(std::vector<Record>& list, std::int32_t index, const Record& record) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
  list[index] = record;
  return true;
}

}  // namespace

bool TvCardManager::GetAddress(std::int32_t index, TAddress& address) const {
  return CopyOut(delivery_.addresses, index, address);
}
bool TvCardManager::GetTelephone(std::int32_t index, TTelephone& telephone) const {
  return CopyOut(telecom_.telephones, index, telephone);
}
bool TvCardManager::GetEMail(std::int32_t index, TElectronicMail& mail) const {
  return CopyOut(telecom_.emails, index, mail);
}
bool TvCardManager::SetAddress(std::int32_t index, const TAddress& address) {
  return CopyIn(delivery_.addresses, index, address);
}
bool TvCardManager::SetTelephone(std::int32_t index, const TTelephone& telephone) {
  return CopyIn(telecom_.telephones, index, telephone);
}
bool TvCardManager::SetEMail(std::int32_t index, const TElectronicMail& mail) {
  return CopyIn(telecom_.emails, index, mail);
}
