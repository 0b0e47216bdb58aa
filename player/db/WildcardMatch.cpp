#include "player/db/WildcardMatch.h"

#include <cstddef>
#include <cstdint>

#include "platform/CodePage.h"
#include "player/files/ZqUtil.h"

namespace {

// A text read with zero bytes past its end; positions count from 0.
class Bytes {
 public:
  explicit Bytes(std::string_view text) : text_(text) {}
  std::size_t size() const { return text_.size(); }
  std::uint8_t operator[](std::size_t i) const {
    return i < text_.size() ? static_cast<std::uint8_t>(text_[i]) : 0;
  }
  char upper(std::size_t i) const { return UpCaseAscii(static_cast<char>((*this)[i])); }

 private:
  std::string_view text_;
};

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text, int codePage) {
  const Bytes p(pattern);
  const Bytes t(text);
  if (p.size() == 0) return false;
  const auto isLead = [codePage](std::uint8_t byte) {
    return platform::codepage::isLeadByte(byte, codePage);
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < p.size() && j < t.size()) {
    if (isLead(p[i])) {
      // A double-byte character matches the same two bytes exactly.
      if (i + 1 >= p.size() || j + 1 >= t.size() || p[i] != t[j] || p[i + 1] != t[j + 1]) {
        return false;
      }
      i += 2;
      j += 2;
      continue;
    }
    if (p.upper(i) == t.upper(j) || p[i] == '?') {
      ++i;
    } else if (p[i] == '*') {
      if (i + 1 == p.size()) return true;
      if (p[i + 1] == '*') {
        ++i;
        continue;  // the next star looks at the same text byte
      }
      // Give way to the next pattern character when the text continues with
      // it, ASCII letters in upper case (for a double-byte character too,
      // whose trail byte may be one).
      const bool nextMatches =
          isLead(p[i + 1])
              ? (p[i + 1] == t[j + 1] && p.upper(i + 2) == t.upper(j + 2))
              : (!isLead(t[j]) && p.upper(i + 1) == t.upper(j + 1));
      if (nextMatches) ++i;
    } else {
      return false;
    }
    ++j;
  }
  return i >= p.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
  return WildcardMatch(pattern, text, platform::codepage::active());
}
