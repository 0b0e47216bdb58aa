// The two exports of OggDll over libogg and libvorbis. The library carries its
// own copy of the platform layer, so it resolves the system's paths and code
// page as the program that loads it does.
#include "OggDll.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "OggPages.h"
#include "VorbisHeaders.h"
#include "platform/CodePage.h"
#include "platform/Drives.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "player/tags/CommentEditor.h"

namespace {

constexpr std::size_t kBufferSize = OGGDLL_BUFFER_SIZE;
static_assert(kBufferSize == TCommentEditor::kBufferSize);

// This library keeps a drive table of its own; when the path's drive is not
// in it or its folder is gone (a player plugged in since), it reads the table again.
void FindDriveOf(const std::string& fileName) {
  if (platform::driveType(fileName) == platform::DriveType::NoRootDir) platform::rescanDrives();
}

platform::File OpenForReading(const std::string& fileName) {
  return platform::File::open(fileName, platform::kAccessRead, platform::kShareRead,
                              platform::Disposition::OpenExisting);
}

// The comments of the file's headers, as views into headers.
std::optional<VorbisComments> ReadComments(OggPageReader& reader, HeaderPackets wanted,
                                          std::optional<VorbisHeaders>& headers) {
  headers = ReadVorbisHeaders(reader, wanted);
  if (!headers) return std::nullopt;
  return ParseVorbisComments(*headers);
}

// The text before a comment's first "=", with it; empty without one.
std::string_view KeyOf(std::string_view comment) {
  const std::size_t equals = comment.find('=');
  return equals == std::string_view::npos ? std::string_view{} : comment.substr(0, equals + 1);
}

// Keys are compared ignoring case, as Vorbis comments define them.
bool SameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

constexpr std::size_t kKeyCount = TCommentEditor::kKeyCount;

// The index of the editor's key the comment has; nothing for another comment.
std::optional<std::size_t> EditorKeyOf(std::string_view comment) {
  const std::string_view key = KeyOf(comment);
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (SameKey(key, TCommentEditor::kKeys[i])) return i;
  }
  return std::nullopt;
}

// A stored comment (UTF-8) as the read hands it over: up to its first NUL,
// in the code page, its value cut to the editor's share.
std::string CodePageReading(std::string_view comment) {
  const std::string text = platform::codepage::fromUtf8(comment.substr(0, comment.find('\0')));
  const std::size_t keyLength = KeyOf(text).size();
  return text.substr(0, keyLength) + platform::codepage::cut(text.substr(keyLength), TCommentEditor::kValueShare);
}

// What the read hands over, by key: the reading of each key's first comment.
using EditorReadings = std::array<std::optional<std::string>, kKeyCount>;
EditorReadings ReadingsOf(const std::vector<std::string_view>& comments) {
  EditorReadings readings;
  for (const std::string_view comment : comments) {
    const auto key = EditorKeyOf(comment);
    if (key && !readings[*key]) readings[*key] = CodePageReading(comment);
  }
  return readings;
}

int ReadIntoBuffer(const std::string& fileName, char* buffer) {
  FindDriveOf(fileName);
  platform::File file = OpenForReading(fileName);
  if (!file.isOpen()) return -1;
  OggPageReader reader(file);
  std::optional<VorbisHeaders> headers;
  const auto comments = ReadComments(reader, HeaderPackets::ThroughComments, headers);
  if (!comments) return -1;
  std::size_t used = 0;
  int count = 0;
  // Each reading is within its share, so all of them fit.
  for (const std::optional<std::string>& text : ReadingsOf(comments->comments)) {
    if (!text) continue;
    std::memcpy(buffer + used, text->data(), text->size());
    buffer[used + text->size()] = '\0';
    used += text->size() + 1;
    ++count;
  }
  return count;
}

// The count strings of the buffer; nothing when they run past it.
std::optional<std::vector<std::string>> UnpackComments(int count, const char* buffer) {
  if (count < 0) return std::nullopt;
  std::string_view rest(buffer, kBufferSize);
  std::vector<std::string> comments;
  for (int i = 0; i < count; ++i) {
    const std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    comments.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  return comments;
}

// The comments after a write of the given strings (code page) over the old
// ones (UTF-8), as OggDll.h tells.
std::vector<std::string> MergedComments(const std::vector<std::string_view>& old,
                                        const std::vector<std::string>& given) {
  EditorReadings givenByKey;
  std::vector<std::string> appended;
  for (const std::string& comment : given) {
    const auto key = EditorKeyOf(comment);
    if (key && !givenByKey[*key]) {
      givenByKey[*key] = comment;
    } else {
      appended.push_back(platform::codepage::toUtf8(comment));
    }
  }
  const EditorReadings readings = ReadingsOf(old);
  std::array<bool, kKeyCount> kept{};
  std::array<bool, kKeyCount> placed{};
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    const std::size_t keyLength = TCommentEditor::kKeys[key].size();
    kept[key] = givenByKey[key] && readings[key] &&
                givenByKey[key]->substr(keyLength) == readings[key]->substr(keyLength);
  }
  std::vector<std::string> merged;
  for (const std::string_view comment : old) {
    const auto key = EditorKeyOf(comment);
    if (!key || kept[*key]) {
      merged.emplace_back(comment);
    } else if (givenByKey[*key] && !placed[*key]) {
      merged.push_back(platform::codepage::toUtf8(*givenByKey[*key]));
      placed[*key] = true;
    }
  }
  for (std::size_t key = 0; key < kKeyCount; ++key) {
    if (givenByKey[key] && !kept[key] && !placed[key]) merged.push_back(platform::codepage::toUtf8(*givenByKey[key]));
  }
  merged.insert(merged.end(), appended.begin(), appended.end());
  return merged;
}

// The pages after the headers, unchanged but for the sequence numbers of the
// stream's pages, which move by shift when the headers took more or fewer pages.
bool CopyRest(OggPageReader& reader, OggPageWriter& writer, long serial, long shift) {
  bool renumber = shift != 0;
  for (;;) {
    ogg_page page{};
    std::string_view junk;
    switch (reader.next(page, junk)) {
      case OggPageReader::Next::End:
        return true;
      case OggPageReader::Next::Error:
        return false;
      case OggPageReader::Next::Junk:
        if (!writer.write(junk)) return false;
        break;
      case OggPageReader::Next::Page:
        // A page opening a stream starts the next link of a chained file.
        if (ogg_page_bos(&page)) renumber = false;
        if (renumber && ogg_page_serialno(&page) == serial) RenumberOggPage(page, ogg_page_pageno(&page) + shift);
        if (!writer.write(page)) return false;
        break;
    }
  }
}

// Writes the file with the new comments into the temporary file.
bool WriteTemporary(const std::string& fileName, const std::string& tempName,
                    const std::vector<std::string>& given) {
  platform::File source = OpenForReading(fileName);
  if (!source.isOpen()) return false;
  OggPageReader reader(source);
  std::optional<VorbisHeaders> headers;
  const auto old = ReadComments(reader, HeaderPackets::All, headers);
  if (!old) return false;
  std::string comments = BuildCommentPacket(old->vendor, MergedComments(old->comments, given));
  headers->packets[1] = std::move(comments);
  platform::File target = platform::File::open(tempName, platform::kAccessWrite, platform::kShareNone,
                                               platform::Disposition::CreateAlways);
  if (!target.isOpen()) return false;
  OggPageWriter writer(target);
  const auto pages = WriteVorbisHeaders(writer, *headers);
  return pages && CopyRest(reader, writer, headers->serial, *pages - headers->pageCount);
}

// As the tag writers do: the new file is built beside the old one as
// "<long name>~" and then takes its place.
int WriteFromBuffer(const std::string& fileName, int count, const char* buffer) {
  const auto given = UnpackComments(count, buffer);
  if (!given) return -1;
  FindDriveOf(fileName);
  const auto longName = platform::longPath(fileName);
  if (!longName) return -1;
  const std::string tempName = *longName + "~";
  if (WriteTemporary(fileName, tempName, *given) && platform::replaceFile(tempName, *longName)) return 1;
  if (platform::fileExists(tempName)) platform::deleteFile(tempName);
  return -1;
}

}  // namespace

extern "C" int ReadOggCommentFromFile(const char* fileName, char* buffer) {
  if (fileName == nullptr || buffer == nullptr) return -1;
  try {
    return ReadIntoBuffer(fileName, buffer);
  } catch (...) {
    return -1;
  }
}

extern "C" int WriteOggCommentToFile(const char* fileName, int count, const char* buffer) {
  if (fileName == nullptr || buffer == nullptr) return -1;
  try {
    return WriteFromBuffer(fileName, count, buffer);
  } catch (...) {
    return -1;
  }
}
