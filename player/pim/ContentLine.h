#pragma once
// One line of vCard or vCalendar text split into its name and value parts,
// the reading of a text as such lines, and the text rules both codecs share:
// character sets and escapes on reading, escapes and line breaks on writing.
// Both codecs go through these, so the two formats treat text the same way.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Cuts a text into lines: CR, LF or CR LF end a line; a line break at the
// very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Cuts a text at every separator, or only at those outside double quotes;
// n separators give n + 1 parts.
std::vector<std::string> SplitAt(std::string_view text, char separator, bool outsideQuotes);

// Where a line lies in the text it was read from: from its first byte to
// the byte after its line break (after the last line folded into it).
struct TTextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A line as the codecs read it: a property line with the lines that
// continue it joined.
struct TTextLine {
  std::string text;
  TTextSpan span;
};

// The character set of a file's lines that name none: the system code page
// (taken as they stand), or UTF-8 for a file that is UTF-8 by definition
// (vCard 3.0 and 4.0, vCalendar 2.0).
enum class TTextCharset { CodePage, Utf8 };

// The text cut into lines, with the lines that continue a line joined to it:
// - a quoted-printable line ending in "=" (a soft line break) takes the next
//   line as it stands, since a continuation is part of the value and may hold
//   any character, ":" and ";" included; a line that closes a block ("END:"
//   and one word) is never taken so, so a stray "=" cannot swallow it;
// - otherwise a line beginning with a blank or a tab continues the line
//   before it without that one character (folding, RFC 2425 and 5545).
std::vector<TTextLine> UnfoldedLines(std::string_view text);

// The text without the bytes of the spans, which do not overlap.
std::string WithoutSpans(std::string_view text, std::vector<TTextSpan> spans);
// The text with the bytes of the span replaced.
std::string WithSpanReplaced(std::string_view text, const TTextSpan& span, std::string_view bytes);

// The text with each CR LF, CR or LF made one blank: the player's records
// and index names are line-based.
std::string LineBreaksToBlanks(std::string_view text);

// A text with every backslash written "\\", so that a reader that decodes
// backslash escapes reads it as it is. A second byte of a double-byte
// character of the code page is no backslash.
std::string BackslashEscaped(std::string_view text);

// The parameters of a quoted-printable line whose value is the text (in the
// code page, or UTF-8 for a file that is UTF-8 by definition):
// ";ENCODING=QUOTED-PRINTABLE", after ";CHARSET=" and the code page's name
// when the text is in the code page and holds bytes from 0x80, so that a
// reader knows what characters they are.
std::string QuotedPrintableParameters(std::string_view text, TTextCharset charset);

// A value for a quoted-printable line of a file: "=XX" for control bytes,
// "=", bytes from 0x80, ":" and ";", so that neither a line fold nor a
// reader that cuts lines at ";" and ":" can split it (a ";" would part the
// components of a structured value).
std::string QuotedPrintableValue(std::string_view text);


// The name part (before the first ":" outside double quotes) upper-cased
// and cut at every ";" outside double quotes; the value part (after it) kept
// whole and also cut at every ";" with its case kept. A line without ":" has
// an empty name and the whole line as its value part. Both lists hold at
// least one entry.
class TContentLine {
 public:
  explicit TContentLine(std::string_view line);

  const std::string& Name() const { return names_.front(); }
  // Entry 0 is the property name, the rest are its parameters.
  const std::vector<std::string>& Names() const { return names_; }
  std::size_t NameCount() const { return names_.size(); }
  // The value at the index as it stands, empty beyond the values present.
  const std::string& Value(std::size_t index) const;
  // The value part as it stands, every ";" in it.
  const std::string& WholeValue() const { return value_; }
  // True when the value at the index is the word, compared ignoring case.
  bool ValueIs(std::size_t index, std::string_view word) const;
  // True when one parameter is the word, compared ignoring case.
  bool HasParameter(std::string_view word) const;
  // The value of the parameter "NAME=value" (name compared ignoring case)
  // with its case kept and without its double quotes; empty without one.
  std::string Parameter(std::string_view name) const;
  // A quoted-printable value: the parameter "ENCODING=QUOTED-PRINTABLE", or
  // the bare "QUOTED-PRINTABLE" that vCard 2.1 writers also use.
  bool IsQuotedPrintable() const;
  bool IsBase64() const;

  // The value as a text in the system code page: quoted-printable decoded,
  // converted from the line's CHARSET, else from UTF-8 when that is the
  // file's own set (as it stands when the line names the code page itself
  // or a set iconv does not know, or none in a code page file; what the
  // code page cannot hold becomes "?"), and its backslash escapes decoded: "\\", "\;", "\," and
  // "\n" or "\N" (a line break, CR LF); any other backslash stays.
  std::string Text(TTextCharset unlabelled) const;
  // The components of a structured value (a name, an address), each decoded
  // as Text. The value is cut at every ";" that is no escape "\;"; in a
  // quoted-printable value an escaped "=3B" does not cut either.
  std::vector<std::string> Components(TTextCharset unlabelled) const;

 private:
  // The value decoded up to the backslash escapes, in the code page.
  std::string InCodePage(TTextCharset unlabelled) const;

  std::vector<std::string> names_;
  // The parameters with their case kept, in the order of names_ from 1.
  std::vector<std::string> parameters_;
  std::string value_;
  std::vector<std::string> values_;
};
