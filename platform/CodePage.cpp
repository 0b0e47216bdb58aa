#include "platform/CodePage.h"

#include <iconv.h>

#include <bit>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Utf16.h"
#include "platform/private/Config.h"

namespace platform::codepage {

namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Every code page we read keeps the 128 ASCII characters as UTF-8 does, so
// ASCII text (most file names) converts as it stands, without iconv.
bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The iconv name of a code page; one iconv does not know is read as 1252.
std::string iconvName(int codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
      return "CP" + std::to_string(codePage);
    default:
      return "CP1252";
  }
}

// Opening an iconv descriptor costs far more than a short conversion, so
// descriptors are reused. They hold conversion state, so a descriptor serves
// one conversion at a time: the pool lends it out and takes it back. The pool
// is a plain static, not a thread_local, because a thread_local with a
// destructor pins a shared library in memory until its thread ends (Vn3Db,
// which carries this code, must unload when its host unloads it).
class DescriptorPool {
 public:
  ~DescriptorPool() {
    for (auto& [pair, free] : free_) {
      for (const iconv_t cd : free) iconv_close(cd);
    }
  }

  iconv_t take(const std::string& to, const std::string& from) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      std::vector<iconv_t>& free = free_[{to, from}];
      if (!free.empty()) {
        const iconv_t cd = free.back();
        free.pop_back();
        return cd;
      }
    }
    return iconv_open(to.c_str(), from.c_str());
  }

  void give(const std::string& to, const std::string& from, iconv_t cd) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::lock_guard<std::mutex> lock(mutex_);
    free_[{to, from}].push_back(cd);
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::vector<iconv_t>> free_;
};

DescriptorPool& descriptorPool() {
  static DescriptorPool pool;
  return pool;
}

// An iconv descriptor borrowed from the pool for one conversion.
class Descriptor {
 public:
  Descriptor(std::string to, std::string from)
      : to_(std::move(to)), from_(std::move(from)), cd_(descriptorPool().take(to_, from_)) {}
  ~Descriptor() {
    if (isOpen()) descriptorPool().give(to_, from_, cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // False when iconv lacks the pair.
  bool isOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  std::string to_;
  std::string from_;
  iconv_t cd_;
};

// How many input bytes one character at the start of the input takes, so a
// character that cannot be read or written is passed over whole.
using CharacterSize = std::size_t (*)(const unsigned char* input, std::size_t left, int codePage);

std::size_t ansiCharacterSize(const unsigned char* input, std::size_t left, int codePage) {
  // A lead byte with a byte that could trail it is one undefined character;
  // otherwise the lone byte alone is bad and what follows is read afresh.
  return left >= 2 && isLeadByte(input[0], codePage) && input[1] >= 0x40 ? 2 : 1;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t utf8CharacterSize(const unsigned char* input, std::size_t left, int) {
  const std::size_t size = input[0] >= 0xF0 ? 4 : input[0] >= 0xE0 ? 3 : input[0] >= 0xC0 ? 2 : 1;
  if (size > left) return 1;
  for (std::size_t i = 1; i < size; ++i) {
    if (!isContinuation(input[i])) return 1;
  }
  return size;
}

std::size_t utf16CharacterSize(const unsigned char* input, std::size_t left, int) {
  char16_t first = 0;
  char16_t second = 0;
  std::memcpy(&first, input, sizeof first);
  if (left >= 4) std::memcpy(&second, input + 2, sizeof second);
  const bool pair = utf16::isHighSurrogate(first) && utf16::isLowSurrogate(second);
  return pair ? 4 : 2;
}

std::size_t oneByte(const unsigned char*, std::size_t, int) { return 1; }

// Converts everything through an open descriptor; each character iconv cannot
// read or write becomes the target's "?", so a conversion never fails and
// never stops early.
std::string convertWith(const Descriptor& descriptor, std::string_view input, std::string_view question,
                        CharacterSize characterSize, int codePage) {
  const iconv_t cd = descriptor.get();
  std::string output;
  output.resize(input.size() * 2 + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t used = 0;
  while (inLeft > 0) {
    char* out = output.data() + used;
    std::size_t outLeft = output.size() - used;
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    used = output.size() - outLeft;
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      output.resize(output.size() * 2);
      continue;
    }
    // EILSEQ: a bad or unwritable character; EINVAL: a character cut off at the end.
    const std::size_t skip = errno == EINVAL ? inLeft
                                             : std::min(inLeft, characterSize(reinterpret_cast<unsigned char*>(in),
                                                                              inLeft, codePage));
    output.replace(used, question.size(), question);
    used += question.size();
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (output.size() - used < 16) output.resize(output.size() * 2);
  }
  output.resize(used);
  return output;
}

// As convertWith; empty when iconv lacks the pair.
std::string convert(std::string_view input, const std::string& to, const std::string& from,
                    std::string_view question, CharacterSize characterSize, int codePage) {
  const Descriptor descriptor(to, from);
  if (!descriptor.isOpen()) return {};
  return convertWith(descriptor, input, question, characterSize, codePage);
}

std::string_view bytesOf(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string utf16Of(const std::string& bytes) {
  std::u16string text(bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
  return text;
}

constexpr char16_t kUtf16Question[] = u"?";

// A name iconv may look up as a character set: letters, digits and "-_.:",
// so that a name from a file can add no "//" conversion options.
bool isCharsetName(std::string_view name) {
  constexpr std::size_t kLongestName = 64;
  return !name.empty() && name.size() <= kLongestName &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.' || c == ':';
         });
}

}  // namespace

int active() { return config().codePage; }

bool isLeadByte(unsigned char byte, int codePage) {
  switch (codePage) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

bool isLeadByte(unsigned char byte) { return isLeadByte(byte, active()); }

std::size_t boundaryAtOrBefore(std::string_view text, std::size_t maxBytes, int codePage) {
  std::size_t position = 0;
  while (position < text.size()) {
    // A lead byte with nothing after it is an incomplete character: cut before it.
    const bool lead = isLeadByte(static_cast<unsigned char>(text[position]), codePage);
    const std::size_t size = lead ? 2 : 1;
    if (position + size > text.size() || position + size > maxBytes) break;
    position += size;
  }
  return position;
}

std::size_t boundaryAtOrBefore(std::string_view text, std::size_t maxBytes) {
  return boundaryAtOrBefore(text, maxBytes, active());
}

std::string cut(std::string_view text, std::size_t maxBytes) {
  return std::string(text.substr(0, boundaryAtOrBefore(text, maxBytes)));
}

std::string toUtf8(std::string_view ansi, int codePage) {
  if (isAscii(ansi)) return std::string(ansi);
  return convert(ansi, kUtf8, iconvName(codePage), "?", ansiCharacterSize, codePage);
}

std::string toUtf8(std::string_view ansi) { return toUtf8(ansi, active()); }

std::string fromUtf8(std::string_view utf8, int codePage) {
  if (isAscii(utf8)) return std::string(utf8);
  return convert(utf8, iconvName(codePage), kUtf8, "?", utf8CharacterSize, codePage);
}

std::string fromUtf8(std::string_view utf8) { return fromUtf8(utf8, active()); }

std::u16string toUtf16(std::string_view ansi, int codePage) {
  return utf16Of(
      convert(ansi, kUtf16, iconvName(codePage), bytesOf(kUtf16Question), ansiCharacterSize, codePage));
}

std::u16string toUtf16(std::string_view ansi) { return toUtf16(ansi, active()); }

std::string fromUtf16(std::u16string_view utf16, int codePage) {
  return convert(bytesOf(utf16), iconvName(codePage), kUtf16, "?", utf16CharacterSize, codePage);
}

std::string fromUtf16(std::u16string_view utf16) { return fromUtf16(utf16, active()); }

std::string charsetName(int codePage) {
  switch (codePage) {
    case 932:
    case 949:
    case 950:
      return "CP" + std::to_string(codePage);
    case 936:
      return "GBK";
    default:
      return "WINDOWS-1252";
  }
}

std::string charsetName() { return charsetName(active()); }

std::optional<std::string> fromCharset(std::string_view text, std::string_view charset, int codePage) {
  if (!isCharsetName(charset)) return std::nullopt;
  const Descriptor descriptor(kUtf16, std::string(charset));
  if (!descriptor.isOpen()) return std::nullopt;
  // Through UTF-16, which holds every character: a byte the set cannot read
  // becomes "?" there (the set's character sizes are unknown here), and what
  // the code page cannot hold becomes "?" on the way out.
  const std::string utf16 = convertWith(descriptor, text, bytesOf(kUtf16Question), oneByte, codePage);
  return fromUtf16(utf16Of(utf16), codePage);
}

std::optional<std::string> fromCharset(std::string_view text, std::string_view charset) {
  return fromCharset(text, charset, active());
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  return utf16Of(convert(utf8, kUtf16, kUtf8, bytesOf(kUtf16Question), utf8CharacterSize, 0));
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  return convert(bytesOf(utf16), kUtf8, kUtf16, "?", utf16CharacterSize, 0);
}

}  // namespace platform::codepage
