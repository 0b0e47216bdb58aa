/*
 * Reads and writes vCard-style content lines of the form "NAME;PARAM:VALUE". Text is first cut
 * into physical lines with their byte spans, then unfolded: a line starting with a blank continues
 * the one before it, and a quoted-printable value ending in "=" joins the next line. TContentLine
 * splits one logical line into names, parameters and values. It decodes the value by
 * quoted-printable, then charset, then backslash escapes. The free functions build the reverse
 * encodings and cut or replace spans of the text.
 */
#include "player/pim/ContentLine.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/CodePage.h"
#include "platform/TextCompare.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr char kBackslash = '\\';
constexpr char kQuote = '"';

// One line of the text as it stands, without its line break.
struct PhysicalLine {
  std::string_view text;
  TTextSpan span;
};

// A break is CR LF, a lone CR or a lone LF, and the span covers the line and its break. So
// "A\r\nB" gives "A" over 0 to 3 and "B" over 3 to 4; a final break adds no empty line.
std::vector<PhysicalLine> PhysicalLines(std::string_view text) {
  std::vector<PhysicalLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(start), {start, text.size()}});
      break;
    }
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    lines.push_back({text.substr(start, end - start), {start, next}});
    start = next;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first separator outside double quotes at or after start; npos
// without one.
std::size_t FindOutsideQuotes(std::string_view text, char separator, std::size_t start = 0) {
  bool quoted = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    // Each double quote toggles the state, so an unclosed quote hides every separator after it.
    if (text[i] == kQuote) {
      quoted = !quoted;
    } else if (text[i] == separator && !quoted) {
      return i;
    }
  }
  return std::string_view::npos;
}

// "END:" and one word of letters, digits and "-", in any case.
bool ClosesBlock(const TContentLine& line) {
  const std::string& word = line.WholeValue();
  const auto isWordChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  };
  return line.Name() == "END" && line.NameCount() == 1 && !word.empty() &&
         std::all_of(word.begin(), word.end(), isWordChar);
}

// A logical line and whether its value is quoted-printable, which is known
// once its name part is whole (a ":" is in it).
class LogicalLine {
 public:
  explicit LogicalLine(const PhysicalLine& first) : line_{std::string(first.text), first.span} { Look(); }

  // Joins the next line when it continues this one.
  bool Take(const PhysicalLine& next) {
    // A soft break's "=" is dropped and the next line is appended whole; a folded line loses only
    // the one blank that marked the fold.
    if (SoftBreakBefore(next)) {
      line_.text.pop_back();
      line_.text += next.text;
    } else if (!next.text.empty() && IsBlank(next.text.front())) {
      line_.text += next.text.substr(1);
    } else {
      return false;
    }
    line_.span.end = next.span.end;
    Look();
    return true;
  }

  TTextLine Done() { return std::move(line_); }

 private:
  bool SoftBreakBefore(const PhysicalLine& next) const {
    // A value ending in "=" before an "END:" line does not swallow it, so the block still closes.
    return quotedPrintable_ && !line_.text.empty() && line_.text.back() == '=' &&
           !ClosesBlock(TContentLine(next.text));
  }

  // The name part is read once, when the first ":" arrives.
  void Look() {
    if (headRead_ || line_.text.find(':') == std::string::npos) return;
    headRead_ = true;
    quotedPrintable_ = TContentLine(line_.text).IsQuotedPrintable();
  }

  TTextLine line_;
  bool headRead_ = false;
  bool quotedPrintable_ = false;
};

bool IsLead(char c, int codePage) {
  return platform::codepage::isLeadByte(static_cast<unsigned char>(c), codePage);
}

// The length of the character or backslash escape at the position: a
// double-byte character of the code page, a backslash and the character it
// escapes, or one byte.
std::size_t UnitLength(std::string_view text, std::size_t at, int codePage) {
  // At the last byte a unit is always one byte. A backslash before a lead byte stands alone, so it
  // never takes half of a double-byte character.
  if (at + 1 >= text.size()) return 1;
  if (IsLead(text[at], codePage)) return 2;
  if (text[at] == kBackslash && !IsLead(text[at + 1], codePage)) return 2;
  return 1;
}

// What a backslash escape stands for; the escape as it stands when it is
// none of the five.
std::string_view Unescaped(std::string_view unit) {
  if (unit.size() != 2 || unit[0] != kBackslash) return unit;
  switch (unit[1]) {
    case kBackslash:
      return "\\";
    case ';':
      return ";";
    case ',':
      return ",";
    case 'n':
    case 'N':
      return "\r\n";
    default:
      return unit;
  }
}

// The text with its backslash escapes decoded; an unknown escape keeps its
// backslash, and its second character is read again on its own.
std::string BackslashUnescaped(std::string_view text) {
  const int codePage = platform::codepage::active();
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = UnitLength(text, i, codePage);
    const std::string_view unit = text.substr(i, length);
    const std::string_view decoded = Unescaped(unit);
    // An unknown escape or a lone trailing backslash keeps the backslash and consumes one byte, so
    // "\t" stays "\t".
    if (decoded == unit && unit[0] == kBackslash) {
      result += kBackslash;
      ++i;
      continue;
    }
    result += decoded;
    i += length;
  }
  return result;
}

// Cut at every ";" that is not escaped, characters of the code page whole.
std::vector<std::string> SplitUnescaped(std::string_view text) {
  const int codePage = platform::codepage::active();
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    // An escaped ";" lies inside its two-byte unit and is stepped over, so "a\;b;c" gives "a\;b"
    // and "c".
    if (text[i] == ';') {
      parts.emplace_back(text.substr(start, i - start));
      start = ++i;
      continue;
    }
    i += UnitLength(text, i, codePage);
  }
  parts.emplace_back(text.substr(std::min(start, text.size())));
  return parts;
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A quoted-printable value decoded; an "=3B" becomes the escape "\;", a
// ";" that does not cut the value into components.
std::string QuotedPrintableText(std::string_view raw) {
  std::string marked;
  marked.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '=' || i + 2 >= raw.size() || !IsHexDigit(raw[i + 1]) || !IsHexDigit(raw[i + 2])) {
      marked += raw[i++];
      continue;
    }
    const std::string_view escape = raw.substr(i, 3);
    // Decoding "=5C=3B" yields a backslash and ";", so the ";" stays inside its component. The
    // comparison ignores case, so "=3b" counts too.
    marked += UpperCaseAnsi(escape) == "=3B" ? std::string_view("=5C=3B") : escape;
    i += 3;
  }
  return DecodeHexEscapes(marked);
}

}  // namespace

// There is always at least one part: empty text gives one empty string, and "a;;b" gives "a", "",
// "b".
std::vector<std::string> SplitAt(std::string_view text, char separator, bool outsideQuotes) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end =
        outsideQuotes ? FindOutsideQuotes(text, separator, start) : text.find(separator, start);
    if (end == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  for (const PhysicalLine& line : PhysicalLines(text)) lines.emplace_back(line.text);
  return lines;
}

std::vector<TTextLine> UnfoldedLines(std::string_view text) {
  const std::vector<PhysicalLine> physical = PhysicalLines(text);
  std::vector<TTextLine> lines;
  for (std::size_t i = 0; i < physical.size(); ++i) {
    LogicalLine line(physical[i]);
    while (i + 1 < physical.size() && line.Take(physical[i + 1])) ++i;
    lines.push_back(line.Done());
  }
  return lines;
}

std::string WithoutSpans(std::string_view text, std::vector<TTextSpan> spans) {
  // The spans must lie within the text and not overlap; the bytes between them are kept. For
  // example, "ABCDEF" without the span 1 to 3 gives "ADEF".
  std::sort(spans.begin(), spans.end(), [](const TTextSpan& a, const TTextSpan& b) { return a.begin < b.begin; });
  std::string result;
  std::size_t kept = 0;
  for (const TTextSpan& span : spans) {
    result += text.substr(kept, span.begin - kept);
    kept = span.end;
  }
  return result += text.substr(kept);
}

std::string WithSpanReplaced(std::string_view text, const TTextSpan& span, std::string_view bytes) {
  return std::string(text.substr(0, span.begin)).append(bytes).append(text.substr(span.end));
}

std::string LineBreaksToBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR LF becomes a single blank, and each lone CR or LF one blank, so "a\r\nb" gives "a b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    result.push_back(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
  }
  return result;
}

std::string BackslashEscaped(std::string_view text) {
  const int codePage = platform::codepage::active();
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A double-byte character is copied whole, so a trail byte equal to "\" is not doubled.
    if (IsLead(text[i], codePage) && i + 1 < text.size()) {
      result += text.substr(i++, 2);
    } else {
      if (text[i] == kBackslash) result += kBackslash;
      result += text[i];
    }
  }
  return result;
}

std::string QuotedPrintableParameters(std::string_view text, TTextCharset charset) {
  const bool beyondAscii =
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  // CHARSET is named only for code-page text holding a byte of 0x80 or above.
  const std::string named =
      charset == TTextCharset::CodePage && beyondAscii ? ";CHARSET=" + platform::codepage::charsetName() : "";
  return named + ";ENCODING=QUOTED-PRINTABLE";
}

std::string QuotedPrintableValue(std::string_view text) {
  std::string escaped;
  for (const char c : EncodeHexEscapes(text)) {
    // ":" and ";" are escaped so the value cannot end the name part; on reading, "=3B" comes back
    // as a literal ";".
    if (c == ':') {
      escaped += "=3A";
    } else if (c == ';') {
      escaped += "=3B";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

TContentLine::TContentLine(std::string_view line) {
  // Without a ":" outside quotes, any ":" is used; without any ":" at all, the whole line is the
  // value under one empty name.
  std::size_t colon = FindOutsideQuotes(line, ':');
  if (colon == std::string_view::npos) colon = line.find(':');
  if (colon == std::string_view::npos) {
    names_.emplace_back();
    value_ = line;
  } else {
    const std::string_view head = line.substr(0, colon);
    // The head "TEL;TYPE=home" gives names_ "TEL", "TYPE=HOME" and parameters_ "TYPE=home", which
    // keeps its case and drops the name.
    names_ = SplitAt(UpperCaseAnsi(head), ';', true);
    parameters_ = SplitAt(head, ';', true);
    parameters_.erase(parameters_.begin());
    value_ = line.substr(colon + 1);
  }
  // values_ is cut at every ";", escaped or not; Components cuts only at unescaped ones.
  values_ = SplitAt(value_, ';', false);
}

const std::string& TContentLine::Value(std::size_t index) const {
  static const std::string kEmpty;
  return index < values_.size() ? values_[index] : kEmpty;
}

bool TContentLine::ValueIs(std::size_t index, std::string_view word) const {
  return UpperCaseAnsi(Value(index)) == UpperCaseAnsi(word);
}

bool TContentLine::HasParameter(std::string_view word) const {
  const std::string upper = UpperCaseAnsi(word);
  // names_ is never empty because SplitAt returns at least one part. The search skips the name and
  // needs a whole parameter to match, such as the bare "QUOTED-PRINTABLE".
  return std::find(names_.begin() + 1, names_.end(), upper) != names_.end();
}

std::string TContentLine::Parameter(std::string_view name) const {
  const std::string key = UpperCaseAnsi(name) + "=";
  for (const std::string& parameter : parameters_) {
    // The first parameter whose name matches, in any case, is used; one pair of surrounding quotes
    // is removed from its value.
    if (UpperCaseAnsi(std::string_view(parameter).substr(0, key.size())) != key) continue;
    std::string_view value = std::string_view(parameter).substr(key.size());
    if (value.size() >= 2 && value.front() == kQuote && value.back() == kQuote) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return {};
}

bool TContentLine::IsQuotedPrintable() const {
  return HasParameter("ENCODING=QUOTED-PRINTABLE") || HasParameter("QUOTED-PRINTABLE");
}

bool TContentLine::IsBase64() const { return HasParameter("ENCODING=BASE-64"); }

std::string TContentLine::Text(TTextCharset unlabelled) const {
  return BackslashUnescaped(InCodePage(unlabelled));
}

std::vector<std::string> TContentLine::Components(TTextCharset unlabelled) const {
  // Cutting before unescaping keeps an escaped ";" inside its component.
  std::vector<std::string> components = SplitUnescaped(InCodePage(unlabelled));
  for (std::string& component : components) component = BackslashUnescaped(component);
  return components;
}

std::string TContentLine::InCodePage(TTextCharset unlabelled) const {
  std::string decoded = IsQuotedPrintable() ? QuotedPrintableText(value_) : value_;
  std::string charset = Parameter("CHARSET");
  if (charset.empty() && unlabelled == TTextCharset::Utf8) charset = "UTF-8";
  // The code page's own name, as the writers give it, is the code page: its
  // bytes stay as they are, those it leaves undefined included.
  if (charset.empty() || platform::text::equalCaseFolded(charset, platform::codepage::charsetName())) {
    return decoded;
  }
  // If the conversion fails, the decoded bytes are kept as they are.
  return platform::codepage::fromCharset(decoded, charset).value_or(std::move(decoded));
}
