#pragma once
// One line of vCard or vCalendar text split into its name and value parts,
// the splitting of a text into lines, and the text rules both codecs share:
// character sets on reading, escapes and line breaks on writing. Both codecs
// go through these, so the two formats treat text the same way.
#include <string>
#include <string_view>
#include <vector>

// Cuts a text into lines: CR, LF or CR LF end a line; a line break at the
// very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Joins each quoted-printable line that ends in "=" (a soft line break) with
// the lines that continue it. This comes before any line is split, since a
// continuation is part of the value and may hold any character, ":" and ";"
// included. A line that closes a block ("END:" and one word) is never taken
// as a continuation, so a stray "=" cannot swallow the block's end.
std::vector<std::string> JoinSoftLineBreaks(std::vector<std::string> lines);

// The text with each CR LF, CR or LF made one blank: the player's records
// and index names are line-based.
std::string LineBreaksToBlanks(std::string_view text);

// A value for a quoted-printable line of a file: "=XX" for control bytes,
// "=", bytes from 0x80, ":" and ";", so that neither a line fold nor a
// reader that cuts lines at ";" and ":" can split it (a ";" would part the
// components of a structured value).
std::string QuotedPrintableValue(std::string_view text);

// The character set of a file's lines that name none: the system code page
// (taken as they stand), or UTF-8 for a file that is UTF-8 by definition
// (vCard 3.0 and 4.0, vCalendar 2.0).
enum class TTextCharset { CodePage, Utf8 };

// The name part (before the first ":") upper-cased and cut at every ";";
// the value part (after it) kept whole and also cut at every ";" with its
// case kept. A line without ":" has an empty name and the whole line as its
// value part. Both lists hold at least one entry; no escapes are recognised.
class TContentLine {
 public:
  explicit TContentLine(std::string_view line);

  const std::string& Name() const { return names_.front(); }
  // Entry 0 is the property name, the rest are its parameters.
  const std::vector<std::string>& Names() const { return names_; }
  std::size_t NameCount() const { return names_.size(); }
  // The value at the index, empty beyond the values present: a component of
  // a structured value (a name, an address).
  const std::string& Value(std::size_t index) const;
  // The value part as it stands, every ";" in it: a property of one text
  // (a summary, a formatted name) is all of it.
  const std::string& WholeValue() const { return value_; }
  // True when the value at the index is the word, compared ignoring case.
  bool ValueIs(std::size_t index, std::string_view word) const;
  // True when one parameter is the word, compared ignoring case.
  bool HasParameter(std::string_view word) const;
  // A quoted-printable value: the parameter "ENCODING=QUOTED-PRINTABLE", or
  // the bare "QUOTED-PRINTABLE" that vCard 2.1 writers also use.
  bool IsQuotedPrintable() const;
  bool IsBase64() const;
  // A decoded value of this line in the system code page: converted from the
  // line's CHARSET, else from UTF-8 when that is the file's own set; as it
  // stands when the line names a set iconv does not know, or none in a code
  // page file. What the code page cannot hold becomes "?".
  std::string InCodePage(std::string decoded, TTextCharset unlabelled) const;

 private:
  std::vector<std::string> names_;
  std::string value_;
  std::vector<std::string> values_;
};
