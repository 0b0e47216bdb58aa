/*
 * Maps a message id to its text: the active code page picks a language, the language picks an
 * entry of kTable (English texts when none matches), and the id picks a text from that entry,
 * counting from 1. Every entry of kTable refers to the same English array.
 */
#include "drvsetup/StringTable.h"

#include <array>
#include <cstdint>

#include "platform/CodePage.h"

namespace drvsetup {

namespace {

constexpr std::size_t kLoadBuffer = 256;  // with room for the terminating NUL

using Texts = std::array<const char*, 4>;  // ids 1 to 4

constexpr Texts kEnglishTexts = {
    "Finish",
    "The USB Storage driver has been installed completely!",
    "Error",
    "Copy file error!",
};

constexpr std::uint16_t kLangChineseTraditional = 1028;
constexpr std::uint16_t kLangEnglish = 1033;
constexpr std::uint16_t kLangJapanese = 1041;
constexpr std::uint16_t kLangChineseSimplified = 2052;

struct LanguageTexts {
  std::uint16_t language;
  // A reference, so each entry shares the one texts array rather than holding a copy.
  const Texts& texts;
};

constexpr std::array<LanguageTexts, 4> kTable = {{
    {kLangChineseTraditional, kEnglishTexts},
    {kLangEnglish, kEnglishTexts},
    {kLangJapanese, kEnglishTexts},
    {kLangChineseSimplified, kEnglishTexts},
}};

// The user's language as the system code page tells it.
std::uint16_t languageOfCodePage(int codePage) {
  switch (codePage) {
    case 950:
      return kLangChineseTraditional;
    case 932:
      return kLangJapanese;
    case 936:
      return kLangChineseSimplified;
    default:
      // Any code page but 950, 932 and 936 gives English.
      return kLangEnglish;
  }
}

const Texts& textsOf(std::uint16_t language) {
  for (const LanguageTexts& entry : kTable) {
    if (entry.language == language) return entry.texts;
  }
  // A language missing from kTable gets the English texts.
  return kEnglishTexts;
}

}  // namespace

std::string LoadString(unsigned id) {
  const Texts& texts = textsOf(languageOfCodePage(platform::codepage::active()));
  // Id 0 and ids above 4 give an empty string; the test on 0 also keeps id - 1 from wrapping
  // around.
  if (id < 1 || id > texts.size()) return {};
  // At most 255 bytes, so the text fits the 256-byte buffer with its NUL.
  return platform::codepage::cut(texts[id - 1], kLoadBuffer - 1);
}

}  // namespace drvsetup
