#include "platform/TextCompare.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/Utf16.h"

namespace platform::text {
namespace {

// The one-to-one case foldings of the Basic Multilingual Plane (Unicode 14,
// CaseFolding.txt statuses C and S) as runs: every stride-th code point from
// first to last folds to itself plus delta. Sorted by first.
struct FoldRun {
  char16_t first;
  char16_t last;
  std::int32_t delta;
  std::uint8_t stride;
};

constexpr FoldRun kFoldRuns[] = {
    {0x0041, 0x005A, 32, 1},
    {0x00B5, 0x00B5, 775, 1},
    {0x00C0, 0x00D6, 32, 1},
    {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},
    {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},
    {0x014A, 0x0176, 1, 2},
    {0x0178, 0x0178, -121, 1},
    {0x0179, 0x017D, 1, 2},
    {0x017F, 0x017F, -268, 1},
    {0x0181, 0x0181, 210, 1},
    {0x0182, 0x0184, 1, 2},
    {0x0186, 0x0186, 206, 1},
    {0x0187, 0x0187, 1, 1},
    {0x0189, 0x018A, 205, 1},
    {0x018B, 0x018B, 1, 1},
    {0x018E, 0x018E, 79, 1},
    {0x018F, 0x018F, 202, 1},
    {0x0190, 0x0190, 203, 1},
    {0x0191, 0x0191, 1, 1},
    {0x0193, 0x0193, 205, 1},
    {0x0194, 0x0194, 207, 1},
    {0x0196, 0x0196, 211, 1},
    {0x0197, 0x0197, 209, 1},
    {0x0198, 0x0198, 1, 1},
    {0x019C, 0x019C, 211, 1},
    {0x019D, 0x019D, 213, 1},
    {0x019F, 0x019F, 214, 1},
    {0x01A0, 0x01A4, 1, 2},
    {0x01A6, 0x01A6, 218, 1},
    {0x01A7, 0x01A7, 1, 1},
    {0x01A9, 0x01A9, 218, 1},
    {0x01AC, 0x01AC, 1, 1},
    {0x01AE, 0x01AE, 218, 1},
    {0x01AF, 0x01AF, 1, 1},
    {0x01B1, 0x01B2, 217, 1},
    {0x01B3, 0x01B5, 1, 2},
    {0x01B7, 0x01B7, 219, 1},
    {0x01B8, 0x01B8, 1, 1},
    {0x01BC, 0x01BC, 1, 1},
    {0x01C4, 0x01C4, 2, 1},
    {0x01C5, 0x01C5, 1, 1},
    {0x01C7, 0x01C7, 2, 1},
    {0x01C8, 0x01C8, 1, 1},
    {0x01CA, 0x01CA, 2, 1},
    {0x01CB, 0x01DB, 1, 2},
    {0x01DE, 0x01EE, 1, 2},
    {0x01F1, 0x01F1, 2, 1},
    {0x01F2, 0x01F4, 1, 2},
    {0x01F6, 0x01F6, -97, 1},
    {0x01F7, 0x01F7, -56, 1},
    {0x01F8, 0x021E, 1, 2},
    {0x0220, 0x0220, -130, 1},
    {0x0222, 0x0232, 1, 2},
    {0x023A, 0x023A, 10795, 1},
    {0x023B, 0x023B, 1, 1},
    {0x023D, 0x023D, -163, 1},
    {0x023E, 0x023E, 10792, 1},
    {0x0241, 0x0241, 1, 1},
    {0x0243, 0x0243, -195, 1},
    {0x0244, 0x0244, 69, 1},
    {0x0245, 0x0245, 71, 1},
    {0x0246, 0x024E, 1, 2},
    {0x0345, 0x0345, 116, 1},
    {0x0370, 0x0372, 1, 2},
    {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 116, 1},
    {0x0386, 0x0386, 38, 1},
    {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},
    {0x038E, 0x038F, 63, 1},
    {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},
    {0x03C2, 0x03C2, 1, 1},
    {0x03CF, 0x03CF, 8, 1},
    {0x03D0, 0x03D0, -30, 1},
    {0x03D1, 0x03D1, -25, 1},
    {0x03D5, 0x03D5, -15, 1},
    {0x03D6, 0x03D6, -22, 1},
    {0x03D8, 0x03EE, 1, 2},
    {0x03F0, 0x03F0, -54, 1},
    {0x03F1, 0x03F1, -48, 1},
    {0x03F4, 0x03F4, -60, 1},
    {0x03F5, 0x03F5, -64, 1},
    {0x03F7, 0x03F7, 1, 1},
    {0x03F9, 0x03F9, -7, 1},
    {0x03FA, 0x03FA, 1, 1},
    {0x03FD, 0x03FF, -130, 1},
    {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},
    {0x0460, 0x0480, 1, 2},
    {0x048A, 0x04BE, 1, 2},
    {0x04C0, 0x04C0, 15, 1},
    {0x04C1, 0x04CD, 1, 2},
    {0x04D0, 0x052E, 1, 2},
    {0x0531, 0x0556, 48, 1},
    {0x10A0, 0x10C5, 7264, 1},
    {0x10C7, 0x10C7, 7264, 1},
    {0x10CD, 0x10CD, 7264, 1},
    {0x13F8, 0x13FD, -8, 1},
    {0x1C80, 0x1C80, -6222, 1},
    {0x1C81, 0x1C81, -6221, 1},
    {0x1C82, 0x1C82, -6212, 1},
    {0x1C83, 0x1C84, -6210, 1},
    {0x1C85, 0x1C85, -6211, 1},
    {0x1C86, 0x1C86, -6204, 1},
    {0x1C87, 0x1C87, -6180, 1},
    {0x1C88, 0x1C88, 35267, 1},
    {0x1C90, 0x1CBA, -3008, 1},
    {0x1CBD, 0x1CBF, -3008, 1},
    {0x1E00, 0x1E94, 1, 2},
    {0x1E9B, 0x1E9B, -58, 1},
    {0x1E9E, 0x1E9E, -7615, 1},
    {0x1EA0, 0x1EFE, 1, 2},
    {0x1F08, 0x1F0F, -8, 1},
    {0x1F18, 0x1F1D, -8, 1},
    {0x1F28, 0x1F2F, -8, 1},
    {0x1F38, 0x1F3F, -8, 1},
    {0x1F48, 0x1F4D, -8, 1},
    {0x1F59, 0x1F5F, -8, 2},
    {0x1F68, 0x1F6F, -8, 1},
    {0x1F88, 0x1F8F, -8, 1},
    {0x1F98, 0x1F9F, -8, 1},
    {0x1FA8, 0x1FAF, -8, 1},
    {0x1FB8, 0x1FB9, -8, 1},
    {0x1FBA, 0x1FBB, -74, 1},
    {0x1FBC, 0x1FBC, -9, 1},
    {0x1FBE, 0x1FBE, -7173, 1},
    {0x1FC8, 0x1FCB, -86, 1},
    {0x1FCC, 0x1FCC, -9, 1},
    {0x1FD8, 0x1FD9, -8, 1},
    {0x1FDA, 0x1FDB, -100, 1},
    {0x1FE8, 0x1FE9, -8, 1},
    {0x1FEA, 0x1FEB, -112, 1},
    {0x1FEC, 0x1FEC, -7, 1},
    {0x1FF8, 0x1FF9, -128, 1},
    {0x1FFA, 0x1FFB, -126, 1},
    {0x1FFC, 0x1FFC, -9, 1},
    {0x2126, 0x2126, -7517, 1},
    {0x212A, 0x212A, -8383, 1},
    {0x212B, 0x212B, -8262, 1},
    {0x2132, 0x2132, 28, 1},
    {0x2160, 0x216F, 16, 1},
    {0x2183, 0x2183, 1, 1},
    {0x24B6, 0x24CF, 26, 1},
    {0x2C00, 0x2C2F, 48, 1},
    {0x2C60, 0x2C60, 1, 1},
    {0x2C62, 0x2C62, -10743, 1},
    {0x2C63, 0x2C63, -3814, 1},
    {0x2C64, 0x2C64, -10727, 1},
    {0x2C67, 0x2C6B, 1, 2},
    {0x2C6D, 0x2C6D, -10780, 1},
    {0x2C6E, 0x2C6E, -10749, 1},
    {0x2C6F, 0x2C6F, -10783, 1},
    {0x2C70, 0x2C70, -10782, 1},
    {0x2C72, 0x2C72, 1, 1},
    {0x2C75, 0x2C75, 1, 1},
    {0x2C7E, 0x2C7F, -10815, 1},
    {0x2C80, 0x2CE2, 1, 2},
    {0x2CEB, 0x2CED, 1, 2},
    {0x2CF2, 0x2CF2, 1, 1},
    {0xA640, 0xA66C, 1, 2},
    {0xA680, 0xA69A, 1, 2},
    {0xA722, 0xA72E, 1, 2},
    {0xA732, 0xA76E, 1, 2},
    {0xA779, 0xA77B, 1, 2},
    {0xA77D, 0xA77D, -35332, 1},
    {0xA77E, 0xA786, 1, 2},
    {0xA78B, 0xA78B, 1, 1},
    {0xA78D, 0xA78D, -42280, 1},
    {0xA790, 0xA792, 1, 2},
    {0xA796, 0xA7A8, 1, 2},
    {0xA7AA, 0xA7AA, -42308, 1},
    {0xA7AB, 0xA7AB, -42319, 1},
    {0xA7AC, 0xA7AC, -42315, 1},
    {0xA7AD, 0xA7AD, -42305, 1},
    {0xA7AE, 0xA7AE, -42308, 1},
    {0xA7B0, 0xA7B0, -42258, 1},
    {0xA7B1, 0xA7B1, -42282, 1},
    {0xA7B2, 0xA7B2, -42261, 1},
    {0xA7B3, 0xA7B3, 928, 1},
    {0xA7B4, 0xA7C2, 1, 2},
    {0xA7C4, 0xA7C4, -48, 1},
    {0xA7C5, 0xA7C5, -42307, 1},
    {0xA7C6, 0xA7C6, -35384, 1},
    {0xA7C7, 0xA7C9, 1, 2},
    {0xA7D0, 0xA7D0, 1, 1},
    {0xA7D6, 0xA7D8, 1, 2},
    {0xA7F5, 0xA7F5, 1, 1},
    {0xAB70, 0xABBF, -38864, 1},
    {0xFF21, 0xFF3A, 32, 1},
};

bool isAsciiByte(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The simple case folding of an ASCII byte: only A-Z have one.
int foldAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

int compareLengths(std::size_t a, std::size_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The folded code points of a text: converted to UTF-16, each code point
// replaced by its simple case folding.
std::u32string foldedCodePoints(std::string_view text, int codePage) {
  const std::u16string wide = codepage::toUtf16(text, codePage);
  std::u32string folded;
  for (std::size_t i = 0; i < wide.size();) folded.push_back(simpleCaseFold(utf16::next(wide, i)));
  return folded;
}

// Looks texts up by view, without copying them into a key.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Enough for the names of a full player's worth of songs in a few fields.
constexpr std::size_t kMaxFoldedTexts = 16384;

// The whole comparison: both texts' folded code points compared one by one.
// Converting is the costly step and a group tree compares the same names over
// and over while filing, so the folded code points of the texts converted
// lately are kept, in the code page last compared in. The cache is one for
// the process behind a lock, not a thread_local: a thread_local with a
// destructor pins a shared library in memory until its thread ends (Vn3Db
// must unload when its host unloads it).
int compareConverted(std::string_view a, std::string_view b, int codePage) {
  struct Cache {
    std::optional<int> codePage;
    std::unordered_map<std::string, std::u32string, TextHash, std::equal_to<>> folded;

    const std::u32string& get(std::string_view text) {
      const auto found = folded.find(text);
      if (found != folded.end()) return found->second;
      return folded.emplace(text, foldedCodePoints(text, *codePage)).first->second;
    }
  };
  static Cache cache;
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  // Emptied before the two look-ups, never between them, so that the first
  // one's reference stays valid (inserting alone never moves an element).
  if (cache.codePage != codePage || cache.folded.size() + 2 > kMaxFoldedTexts) {
    cache.folded.clear();
    cache.codePage = codePage;
  }
  const std::u32string& x = cache.get(a);
  const std::u32string& y = cache.get(b);
  return x.compare(y);
}

// Group trees compare names millions of times while filing a collection, so
// whole texts are converted only where nothing cheaper gives the same order.
//
// A byte below 0x80 is a whole character that every code page we read maps
// to the same code point (never a trail byte, which only follows a lead byte
// of 0x80 or more), so while both texts are ASCII they are compared byte by
// byte; from the first byte that is not, the rests go through the whole
// comparison, which gives what the whole texts would, the prefixes being equal.
int compareAsciiThenConverted(std::string_view a, std::string_view b, int codePage) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i < common && isAsciiByte(a[i]) && isAsciiByte(b[i]); ++i) {
    const int diff = foldAscii(a[i]) - foldAscii(b[i]);
    if (diff != 0) return diff;
  }
  const bool restIsAscii =
      (i == a.size() || isAsciiByte(a[i])) && (i == b.size() || isAsciiByte(b[i]));
  // Here at least one text has ended; a rest starting with an ASCII byte is
  // at least one more character.
  if (restIsAscii) return compareLengths(a.size(), b.size());
  return compareConverted(a.substr(i), b.substr(i), codePage);
}

// The folded code point of every byte of a single-byte code page.
using ByteFolds = std::array<char32_t, 256>;

// In a code page without lead bytes each byte converts on its own to one
// UTF-16 unit, so a table of the folded code point of every byte, filled by
// the converter itself, orders as converting the whole texts does. Each
// thread keeps the table of the last code page it compared in; none (null)
// for a double-byte code page.
const ByteFolds* singleByteFolds(int codePage) {
  struct Cache {
    std::optional<int> codePage;
    bool usable = false;
    ByteFolds folds{};
  };
  thread_local Cache cache;
  if (cache.codePage != codePage) {
    cache.codePage = codePage;
    cache.usable = true;
    for (unsigned byte = 0; byte < cache.folds.size(); ++byte) {
      const char c = static_cast<char>(byte);
      const std::u16string wide = codepage::toUtf16(std::string_view(&c, 1), codePage);
      if (codepage::isLeadByte(static_cast<unsigned char>(byte), codePage) || wide.size() != 1) {
        cache.usable = false;
        break;
      }
      cache.folds[byte] = simpleCaseFold(wide.front());
    }
  }
  return cache.usable ? &cache.folds : nullptr;
}

int compareByteFolds(std::string_view a, std::string_view b, const ByteFolds& folds) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const char32_t x = folds[static_cast<unsigned char>(a[i])];
    const char32_t y = folds[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return compareLengths(a.size(), b.size());
}

}  // namespace

char32_t simpleCaseFold(char32_t codePoint) {
  if (codePoint > 0xFFFF) return codePoint;
  const auto* run = std::upper_bound(
      std::begin(kFoldRuns), std::end(kFoldRuns), codePoint,
      [](char32_t cp, const FoldRun& r) { return cp < static_cast<char32_t>(r.first); });
  if (run == std::begin(kFoldRuns)) return codePoint;
  --run;
  if (codePoint > run->last || (codePoint - run->first) % run->stride != 0) return codePoint;
  return static_cast<char32_t>(static_cast<std::int32_t>(codePoint) + run->delta);
}

int compareCaseFolded(std::string_view a, std::string_view b, int codePage) {
  if (const ByteFolds* folds = singleByteFolds(codePage)) return compareByteFolds(a, b, *folds);
  return compareAsciiThenConverted(a, b, codePage);
}

int compareCaseFolded(std::string_view a, std::string_view b) {
  return compareCaseFolded(a, b, codepage::active());
}

bool equalCaseFolded(std::string_view a, std::string_view b, int codePage) {
  return compareCaseFolded(a, b, codePage) == 0;
}

bool equalCaseFolded(std::string_view a, std::string_view b) {
  return compareCaseFolded(a, b) == 0;
}

std::string upperAscii(std::string_view text) {
  std::string result(text);
  // Asked once: names are upper-cased by the thousand when a folder is searched.
  const int codePage = codepage::active();
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (codepage::isLeadByte(static_cast<unsigned char>(result[i]), codePage)) {
      ++i;  // the trail byte may look like an ASCII letter
    } else {
      result[i] = upperAscii(result[i]);
    }
  }
  return result;
}

}  // namespace platform::text
