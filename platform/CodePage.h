#pragma once
// The system ANSI code page. All text inside the system is ANSI bytes in this
// code page; conversions to UTF-8 (host names), UTF-16 (tags, COM) and from
// named character sets (contact and calendar files) are here and nowhere
// else. A character the target cannot hold becomes "?".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::codepage {

// The code page in force ([locale] codepage, else from LANG).
int active();

// True when the byte starts a double-byte character in the code page
// (CP932: 81-9F and E0-FC; CP936/949/950: 81-FE; CP1252: none).
bool isLeadByte(unsigned char byte, int codePage);
bool isLeadByte(unsigned char byte);

// The largest length <= maxBytes that ends on a character boundary, scanning
// from the start with the code page's lead bytes.
std::size_t boundaryAtOrBefore(std::string_view text, std::size_t maxBytes, int codePage);
std::size_t boundaryAtOrBefore(std::string_view text, std::size_t maxBytes);
// The text cut to at most maxBytes on a character boundary.
std::string cut(std::string_view text, std::size_t maxBytes);

std::string toUtf8(std::string_view ansi, int codePage);
std::string toUtf8(std::string_view ansi);
std::string fromUtf8(std::string_view utf8, int codePage);
std::string fromUtf8(std::string_view utf8);
std::u16string toUtf16(std::string_view ansi, int codePage);
std::u16string toUtf16(std::string_view ansi);
std::string fromUtf16(std::u16string_view utf16, int codePage);
std::string fromUtf16(std::u16string_view utf16);
// UTF-8 to UTF-16 and back, every character kept (no code page in between).
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
// The name of the code page that a file's text names it by (a CHARSET
// parameter of a vCard or vCalendar line): its registered name where that
// names exactly the code page and both iconv and Python's codecs know it
// (WINDOWS-1252, GBK), else "CP" and its number (CP932, CP949, CP950), which
// both know as well.
std::string charsetName(int codePage);
std::string charsetName();
// Text in a character set named as iconv knows it ("UTF-8", "ISO-8859-1",
// "SHIFT_JIS", case ignored) converted to the code page; nothing when iconv
// knows no such set or the name is not a plain set name.
std::optional<std::string> fromCharset(std::string_view text, std::string_view charset, int codePage);
std::optional<std::string> fromCharset(std::string_view text, std::string_view charset);

}  // namespace platform::codepage
