/*
 * Holds the name index as text lines whose first entry is the control line. Loading splits the
 * text, and Validate compares the control line's checksum and count digits with the lines.
 * AddName, Reset and Clear change only the lines; StoreControlLine rewrites the control line, and
 * Save then writes every line ending in CR LF. valid_ and storedChecksum_ reflect the last
 * validation or store.
 */
#include "player/pim/FNI.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "platform/FileSystem.h"
#include "player/files/PlayerFile.h"
#include "player/pim/ContentLine.h"

namespace {

// A field of decimal digits as a number; anything else reads as 0.
std::uint32_t DigitsValue(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A sign, trailing non-digit or overflow reads as 0: "0012" gives 12, "12a" gives 0.
  return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

std::uint32_t ByteSum32(std::string_view text, std::uint32_t sum) {
  // Bytes are summed unsigned, so the sum wraps modulo 2^32.
  for (const char c : text) sum += static_cast<unsigned char>(c);
  return sum;
}

}  // namespace

TFNI::TFNI(std::string rootPath, std::string fileName)
    : TFNI(std::move(rootPath), std::move(fileName), kNamesOnly) {
  // The delegating constructor records the names and existence first; the text is read only for an
  // existing file.
  if (fileExists_) LoadText(ReadFileImage(fileName_));
}

TFNI::TFNI(std::string rootPath, std::string fileName, TNamesOnly)
    : rootPath_(std::move(rootPath)), fileName_(std::move(fileName)) {
  fileExists_ = platform::fileExists(fileName_);
}

void TFNI::LoadText(std::string_view text) {
  lines_ = SplitTextLines(text);
  Validate();
}

void TFNI::Validate() {
  using namespace fni_control;
  valid_ = false;
  storedChecksum_ = 0;
  // A control line not exactly ten bytes long leaves the file invalid with checksum 0.
  if (lines_.empty() || lines_.front().size() != kLength) return;
  const std::string_view control = lines_.front();
  storedChecksum_ = DigitsValue(control.substr(kChecksum, kChecksumDigits));
  const std::uint32_t storedCount = DigitsValue(control.substr(kCount, kCountDigits));
  // The writer keeps only the last digits of both numbers, so the reader
  // compares them the same way.
  valid_ = storedChecksum_ == Checksum(lines_) % kChecksumModulus &&
           storedCount == NameCount() % kCountModulus;
}

std::uint32_t TFNI::Checksum(const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  const std::string_view control = lines.front();
  // Starts after the six checksum digits, which cannot cover themselves, but includes the count
  // digits. With one name "A", the count "0001" sums to 193, plus 65 gives 258, so the control
  // line becomes "0002580001".
  std::uint32_t sum = ByteSum32(control.substr(std::min(control.size(), fni_control::kCount)), 0);
  for (std::size_t i = 1; i < lines.size(); ++i) sum = ByteSum32(lines[i], sum);
  return sum;
}

std::size_t TFNI::NameCount() const { return lines_.empty() ? 0 : lines_.size() - 1; }

std::string TFNI::NameAt(std::size_t n) const {
  return n + 1 < lines_.size() ? lines_[n + 1] : std::string();
}

void TFNI::AddName(std::string name) { lines_.push_back(std::move(name)); }

void TFNI::Reset() {
  lines_.assign(1, std::string(fni_control::kEmpty));
  valid_ = true;
}

void TFNI::Clear() {
  lines_.clear();
  valid_ = true;
}

void TFNI::StoreControlLine() {
  using namespace fni_control;
  // An empty list first gets a control line so that front() exists.
  if (lines_.empty()) lines_.emplace_back(kEmpty);
  char count[kCountDigits + 1];
  std::snprintf(count, sizeof count, "%04u", static_cast<unsigned>(NameCount() % kCountModulus));
  // The count must be in place before the checksum is taken, because the checksum covers it. The
  // modulus keeps the count to four digits, which fits the buffer.
  lines_.front() = std::string(kChecksumDigits, '0') + count;
  storedChecksum_ = Checksum(lines_) % kChecksumModulus;
  char checksum[kChecksumDigits + 1];
  std::snprintf(checksum, sizeof checksum, "%06u", static_cast<unsigned>(storedChecksum_));
  lines_.front().replace(kChecksum, kChecksumDigits, checksum);
  valid_ = true;
}

bool TFNI::Save() {
  StoreControlLine();
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  // On failure the control line is already updated in memory, but fileExists_ stays as it was.
  if (!SavePlayerFile(fileName_, text)) return false;
  // Unlike the binary files, the name index stays writable and visible.
  platform::setFileAttributes(fileName_, platform::kAttrArchive);
  fileExists_ = true;
  return true;
}
