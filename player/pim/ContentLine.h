#pragma once
// One line of vCard or vCalendar text split into its name and value parts,
// and the splitting of a text into lines. Both codecs read their input
// through these, so the two formats cut lines the same way.
#include <string>
#include <string_view>
#include <vector>

// Cuts a text into lines: CR, LF or CR LF end a line; a line break at the
// very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);

// The name part (before the first ":") upper-cased and cut at every ";";
// the value part (after it) cut at every ";" with its case kept. A line
// without ":" has an empty name and the whole line as its value part. Both
// lists hold at least one entry; no escapes are recognised.
class TContentLine {
 public:
  explicit TContentLine(std::string_view line);

  const std::string& Name() const { return names_.front(); }
  // Entry 0 is the property name, the rest are its parameters.
  const std::vector<std::string>& Names() const { return names_; }
  std::size_t NameCount() const { return names_.size(); }
  // The value at the index, empty beyond the values present.
  const std::string& Value(std::size_t index) const;
  // True when the value at the index is the word, compared ignoring case.
  bool ValueIs(std::size_t index, std::string_view word) const;
  // True when one parameter is the word, compared ignoring case.
  bool HasParameter(std::string_view word) const;
  // A quoted-printable value: the parameter "ENCODING=QUOTED-PRINTABLE", or
  // the bare "QUOTED-PRINTABLE" that vCard 2.1 writers also use.
  bool IsQuotedPrintable() const;
  bool IsBase64() const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> values_;
};
