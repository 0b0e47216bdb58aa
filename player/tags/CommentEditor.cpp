#include "player/tags/CommentEditor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "player/tags/TagFile.h"

namespace {

// The library the system knows as "OggDll.Dll" is our own libOggDll.so
// (built from oggdll/): looked for beside the program first, then along the
// loader's search path, as Windows looks for a DLL loaded by a bare name.
constexpr const char* kOggDllName = "libOggDll.so";

constexpr const char* kLoadDllFailed = "load Dll:OggDll.Dll failed!!";
constexpr const char* kLoadProcFailed = "load process address failed!!";
constexpr const char* kReadFailed = "error occur when \"ReadOggCommentFromFile\" function process";
constexpr const char* kWriteFailed = "error occur when \"WriteOggCommentToFile\" function process";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == (b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
         });
}

// The length the longest values are cut to so that all fit the budget (no
// cut when they fit): the largest length L with the sum of min(length, L) at
// most the budget.
std::size_t CutLength(std::vector<std::size_t> lengths, std::size_t budget) {
  std::sort(lengths.begin(), lengths.end());
  std::size_t used = 0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const std::size_t rest = lengths.size() - i;
    if (lengths[i] > (budget - used) / rest) return (budget - used) / rest;
    used += lengths[i];
  }
  return budget;
}

}  // namespace

TCommentEditor::TCommentEditor() : TCommentEditor(kOggDllName) {}

TCommentEditor::TCommentEditor(const std::string& libraryName) : library_(libraryName) {
  if (!library_.isLoaded()) {
    loadError_ = kLoadDllFailed;
  } else {
    read_ = reinterpret_cast<ReadFunction>(library_.symbol("ReadOggCommentFromFile"));
    write_ = reinterpret_cast<WriteFunction>(library_.symbol("WriteOggCommentToFile"));
    if (read_ == nullptr || write_ == nullptr) loadError_ = kLoadProcFailed;
  }
  ErrorText = loadError_;
}

// Splits the buffer into count NUL-ended strings, never reading past its end.
void TCommentEditor::Unpack(const char* buffer, int count) {
  std::string_view rest(buffer, kBufferSize);
  for (int i = 0; i < count && !rest.empty(); ++i) {
    const std::string_view text = rest.substr(0, rest.find('\0'));
    rest.remove_prefix(std::min(rest.size(), text.size() + 1));
    for (std::size_t key = 0; key < kKeyCount; ++key) {
      if (StartsWithIgnoringCase(text, kKeys[key])) Values[key] = text.substr(kKeys[key].size());
    }
  }
}

bool TCommentEditor::ReadFromFile(const std::string& fileName) {
  ReadOK = false;
  ErrorText = loadError_;
  for (std::string& value : Values) value.clear();
  if (read_ == nullptr) return false;
  char buffer[kBufferSize] = {};
  const int count = read_(fileName.c_str(), buffer);
  if (count < 0) {
    ErrorText = kReadFailed;
    return false;
  }
  Unpack(buffer, count);
  ReadOK = true;
  return true;
}

void TCommentEditor::WriteToFile(const std::string& fileName) {
  ErrorText = loadError_;
  if (write_ == nullptr) return;
  std::size_t budget = kBufferSize;
  std::vector<std::size_t> lengths;
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    if (Values[key].empty()) continue;
    budget -= kKeys[key].size() + 1;
    lengths.push_back(Values[key].size());
  }
  // The budget holds at least every key's share: a value within it stays whole.
  const std::size_t cut = CutLength(lengths, budget);
  std::string packed;
  int count = 0;
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    if (Values[key].empty()) continue;
    packed.append(kKeys[key]).append(platform::codepage::cut(Values[key], cut)).push_back('\0');
    ++count;
  }
  char buffer[kBufferSize] = {};
  std::memcpy(buffer, packed.data(), packed.size());
  ClearTagFileAttributes(fileName);
  if (write_(fileName.c_str(), count, buffer) < 1) ErrorText = kWriteFailed;
}

void TCommentEditor::SetTrackNumber(std::string_view value) {
  const bool digits = std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  Values[kTrackNumber] = digits ? std::string(value) : std::string();
}
