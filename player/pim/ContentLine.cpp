#include "player/pim/ContentLine.h"

#include <algorithm>
#include <utility>

#include "platform/CodePage.h"
#include "player/files/ZqUtil.h"

namespace {

std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) break;
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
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

}  // namespace

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string> JoinSoftLineBreaks(std::vector<std::string> lines) {
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = std::move(lines[i]);
    if (TContentLine(line).IsQuotedPrintable()) {
      while (!line.empty() && line.back() == '=' && i + 1 < lines.size() &&
             !ClosesBlock(TContentLine(lines[i + 1]))) {
        line.pop_back();
        line += lines[++i];
      }
    }
    joined.push_back(std::move(line));
  }
  return joined;
}

std::string LineBreaksToBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    result.push_back(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
  }
  return result;
}

std::string QuotedPrintableValue(std::string_view text) {
  std::string escaped;
  for (const char c : EncodeHexEscapes(text)) {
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
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    names_.emplace_back();
    value_ = line;
  } else {
    names_ = SplitAt(UpperCaseAnsi(line.substr(0, colon)), ';');
    value_ = line.substr(colon + 1);
  }
  values_ = SplitAt(value_, ';');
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
  return std::find(names_.begin() + 1, names_.end(), upper) != names_.end();
}

bool TContentLine::IsQuotedPrintable() const {
  return HasParameter("ENCODING=QUOTED-PRINTABLE") || HasParameter("QUOTED-PRINTABLE");
}

bool TContentLine::IsBase64() const { return HasParameter("ENCODING=BASE-64"); }

std::string TContentLine::InCodePage(std::string decoded, TTextCharset unlabelled) const {
  constexpr std::string_view kCharset = "CHARSET=";
  const auto named = std::find_if(names_.begin() + 1, names_.end(), [&](const std::string& parameter) {
    return parameter.starts_with(kCharset);
  });
  std::string_view charset;
  if (named != names_.end()) {
    charset = std::string_view(*named).substr(kCharset.size());
  } else if (unlabelled == TTextCharset::Utf8) {
    charset = "UTF-8";
  } else {
    return decoded;
  }
  return platform::codepage::fromCharset(decoded, charset).value_or(std::move(decoded));
}
