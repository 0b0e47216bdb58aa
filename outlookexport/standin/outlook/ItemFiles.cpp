#include "outlookexport/standin/outlook/ItemFiles.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/CodePage.h"
#include "platform/LocalTime.h"
#include "platform/com/Date.h"
#include "platform/com/Variant.h"
#include "player/files/ZqUtil.h"

namespace outlookstandin {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kQuotedPrintable = ";ENCODING=QUOTED-PRINTABLE:";

// A property's text in the code page.
std::string ansi(const PropertyFile& item, const char* name) {
  return platform::codepage::fromUtf8(item.text(name));
}

// A plain value: every line break (CR LF, CR or LF) one blank.
std::string plain(const std::string& value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' || value[i] == '\n') {
      text += ' ';
      // CR LF counts as one break: "a\r\nb" gives "a b", while "a\r\rb" gives two blanks.
      if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

// "NAME:a;b;c" from the properties, or nothing when every value is empty.
void addLine(std::vector<std::string>& lines, const char* name, const PropertyFile& item,
             std::initializer_list<const char*> properties) {
  std::string values;
  bool any = false;
  bool first = true;
  for (const char* property : properties) {
    // An empty property name stands for a component kept empty, so ADR keeps its seven positions.
    // With only LastName "Doe" and FirstName "Jane", N becomes "N:Doe;Jane;;;".
    const std::string value = *property == '\0' ? std::string() : plain(ansi(item, property));
    any = any || !value.empty();
    if (!first) values += ';';
    first = false;
    values += value;
  }
  // Separators alone are not content: the line is added only when at least one component is
  // non-empty.
  if (any) lines.push_back(std::string(name) + ":" + values);
}

// The local date-time of the property in UTC, as vCard and vCalendar write
// it: moved along the time line, which before 1899-12-30 a DATE's fraction
// runs against.
std::string utcStamp(const std::string& local) {
  // Adding the bias moves local time to UTC: a bias of -60 turns 10:00 local into 09:00Z. A failed
  // addition or conversion gives an empty stamp.
  const auto utc = platform::com::dateAddMinutes(localDate(local), platform::timeZoneBiasMinutes());
  const auto time = utc ? platform::com::systemTimeFromDate(*utc) : std::nullopt;
  if (!time) return {};
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", time->year, time->month, time->day, time->hour,
                time->minute, time->second);
  return stamp;
}

void addStamp(std::vector<std::string>& lines, const char* name, const PropertyFile& item, const char* property) {
  // The line is written whenever the property exists, even when its stamp comes out empty. An
  // absent property leaves no line.
  if (item.has(property)) lines.push_back(std::string(name) + ":" + utcStamp(item.text(property)));
}

// Quoted-printable as Outlook writes it: "=" and control bytes escaped, other bytes as they are.
std::string quotedPrintable(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass through unchanged, so code-page text keeps its non-ASCII bytes. For
    // example, "a=b\r\n" becomes "a=3Db=0D=0A".
    if (byte < 0x20 || byte == 0x7F || c == '=') {
      char escape[4];
      std::snprintf(escape, sizeof escape, "=%02X", byte);
      escaped += escape;
    } else {
      escaped += c;
    }
  }
  return escaped;
}

void addQuotedPrintable(std::vector<std::string>& lines, const char* name, const PropertyFile& item,
                        const char* property) {
  const std::string value = ansi(item, property);
  // The value is escaped before FoldEscapedLine receives the whole
  // "NAME;ENCODING=QUOTED-PRINTABLE:..." line. An empty value leaves no line.
  if (!value.empty()) FoldEscapedLine(lines, std::string(name) + kQuotedPrintable + quotedPrintable(value));
}

// Outlook's Importance (0 low, 1 normal, 2 high) as a vCalendar priority.
std::string priority(const PropertyFile& item) {
  const std::string importance = item.text("Importance", "1");
  // A missing Importance reads as "1". "2" maps to 1, "0" to 5, and "1" or any other text to 3.
  return importance == "2" ? "1" : importance == "0" ? "5" : "3";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

}  // namespace

double localDate(const std::string& text) {
  // The UTF-8 text becomes a text VARIANT whose date conversion does the parsing, so the accepted
  // forms and the errors are that conversion's.
  return platform::com::Variant::text(platform::codepage::utf8ToUtf16(text)).toDate();
}

std::string contactVCard(const PropertyFile& contact) {
  std::vector<std::string> lines = {"BEGIN:VCARD", "VERSION:2.1"};
  addLine(lines, "N", contact, {"LastName", "FirstName", "MiddleName", "Title", "Suffix"});
  addLine(lines, "FN", contact, {"FullName"});
  addLine(lines, "ORG", contact, {"CompanyName", "Department"});
  addLine(lines, "TITLE", contact, {"JobTitle"});
  addLine(lines, "TEL;WORK;VOICE", contact, {"BusinessTelephoneNumber"});
  addLine(lines, "TEL;HOME;VOICE", contact, {"HomeTelephoneNumber"});
  addLine(lines, "TEL;CELL;VOICE", contact, {"MobileTelephoneNumber"});
  addLine(lines, "TEL;WORK;FAX", contact, {"BusinessFaxNumber"});
  addLine(lines, "ADR;WORK", contact,
          {"BusinessAddressPostOfficeBox", "", "BusinessAddressStreet", "BusinessAddressCity",
           "BusinessAddressState", "BusinessAddressPostalCode", "BusinessAddressCountry"});
  addLine(lines, "ADR;HOME", contact,
          {"HomeAddressPostOfficeBox", "", "HomeAddressStreet", "HomeAddressCity", "HomeAddressState",
           "HomeAddressPostalCode", "HomeAddressCountry"});
  addLine(lines, "URL;WORK", contact, {"BusinessHomePage"});
  addLine(lines, "EMAIL;PREF;INTERNET", contact, {"Email1Address"});
  addLine(lines, "EMAIL;INTERNET", contact, {"Email2Address"});
  // Email2 and Email3 share one line name, and each is dropped on its own when empty.
  addLine(lines, "EMAIL;INTERNET", contact, {"Email3Address"});
  // REV comes only from LastModificationTime; a contact without it has no REV line.
  addStamp(lines, "REV", contact, "LastModificationTime");
  lines.push_back("END:VCARD");
  return joined(lines);
}

std::string appointmentVCalendar(const PropertyFile& appointment) {
  std::vector<std::string> lines = {"BEGIN:VCALENDAR", "PRODID:-//Lumivox stand-ins//Outlook//EN", "VERSION:1.0",
                                    "BEGIN:VEVENT"};
  addStamp(lines, "DTSTART", appointment, "Start");
  addStamp(lines, "DTEND", appointment, "End");
  addQuotedPrintable(lines, "LOCATION", appointment, "Location");
  addQuotedPrintable(lines, "DESCRIPTION", appointment, "Body");
  addQuotedPrintable(lines, "SUMMARY", appointment, "Subject");
  // PRIORITY is always written. An item made by CreateItem, with no properties, still gives a
  // calendar whose event holds only PRIORITY:3.
  lines.push_back("PRIORITY:" + priority(appointment));
  lines.push_back("END:VEVENT");
  lines.push_back("END:VCALENDAR");
  return joined(lines);
}

}  // namespace outlookstandin
