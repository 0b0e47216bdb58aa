#include "player/tags/ID3v2.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/Exceptions.h"
#include "platform/File.h"
#include "player/tags/ID3v2Frames.h"
#include "player/tags/TagFile.h"
#include "player/tags/TagText.h"

namespace {

using id3v2::RawFrame;
using id3v2::TagHeader;

// The frames read, by index, with their ID3v2.2 and ID3v2.3/2.4 ids.
enum FrameIndex : std::size_t {
  kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment, kComposer, kEncoder,
  kCopyright, kLanguage, kLink, kYear2, kArtist2, kTitle2, kAlbum2, kFrameCount
};
struct FrameIds {
  std::string_view v22;
  std::string_view v23;
};
constexpr std::array<FrameIds, kFrameCount> kFrameIds = {{
    {"TT2", "TIT2"}, {"TP1", "TPE1"}, {"TAL", "TALB"}, {"TRK", "TRCK"},
    {"TYE", "TYER"}, {"TCO", "TCON"}, {"COM", "COMM"}, {"TCM", "TCOM"},
    {"TEN", "TENC"}, {"TCR", "TCOP"}, {"TLA", "TLAN"}, {"WXX", "WXXX"},
    {"TOR", "TDRC"}, {"TOA", "TOPE"}, {"TT1", "TIT1"}, {"TOT", "TOAL"},
}};
// The frames the writer writes itself, as the first twelve of the table.
constexpr std::size_t kWrittenFrames = kLink + 1;

// The written tag is at least this long, leaving room for edits in place.
constexpr std::uint64_t kMinimumTagSize = 4096;
constexpr std::uint8_t kWrittenVersion = 3;
// The first read of a file: a written tag's size.
constexpr std::size_t kFirstRead = 4096;

std::optional<std::size_t> IndexOf(std::string_view id, std::uint8_t version) {
  for (std::size_t i = 0; i < kFrameCount; ++i) {
    if ((version == 2 ? kFrameIds[i].v22 : kFrameIds[i].v23) == id) return i;
  }
  return std::nullopt;
}

// The ID3v2.3 frames whose values the writer replaces: its own twelve and the
// recording time, whose year the written year frame supersedes.
bool IsReplacedFrame(std::string_view v23Frame) {
  const std::string_view id = v23Frame.substr(0, 4);
  if (id == kFrameIds[kYear2].v23) return true;
  for (std::size_t i = 0; i < kWrittenFrames; ++i) {
    if (kFrameIds[i].v23 == id) return true;
  }
  return false;
}

using FrameValues = std::array<std::string, kFrameCount>;

FrameValues ReadFrameValues(std::string_view tag, const TagHeader& header) {
  FrameValues values;
  id3v2::ScanFrames(tag, header, [&](const RawFrame& frame) {
    const auto index = IndexOf(frame.id, header.version);
    if (!index) return;
    auto content = id3v2::PlainContent(frame, header);
    if (!content) return;
    content->resize(std::min(content->size(), id3v2::kMaxValueBytes));
    values[*index] = std::move(*content);  // a later frame replaces an earlier one
  });
  return values;
}

std::string TextWithFallback(const FrameValues& values, std::size_t main, std::size_t second) {
  std::string text = id3v2::TextFrameValue(values[main]);
  return text.empty() ? id3v2::TextFrameValue(values[second]) : text;
}

std::string TrackPart(const std::string& text) { return text.substr(0, text.find('/')); }

// The old tag's frames that the writer does not write, as ID3v2.3 frames.
std::string KeptFrames(std::string_view oldTag, const TagHeader& header) {
  std::string kept;
  id3v2::ScanFrames(oldTag, header, [&](const RawFrame& frame) {
    const auto converted = id3v2::ConvertToV23(frame, header);
    if (converted && !IsReplacedFrame(*converted)) kept += *converted;
  });
  return kept;
}

}  // namespace

TID3v2::TID3v2() { Clear(); }

void TID3v2::Clear() {
  exists_ = false;
  versionId_ = 0;
  size_ = 0;
  for (std::string* text : {&title_, &artist_, &album_, &year_, &genre_, &comment_, &composer_,
                            &encoder_, &copyright_, &language_, &link_}) {
    text->clear();
  }
  track_ = 0;
}

void TID3v2::ParseTag(std::string_view fileStart, std::uint64_t fileSize) {
  const TagHeader header = id3v2::ParseHeader(fileStart, fileSize);
  if (!header.hasMarker) return;
  exists_ = true;
  versionId_ = header.version;
  size_ = header.tagSize;
  const FrameValues values = ReadFrameValues(fileStart, header);
  title_ = TextWithFallback(values, kTitle, kTitle2);
  artist_ = TextWithFallback(values, kArtist, kArtist2);
  album_ = TextWithFallback(values, kAlbum, kAlbum2);
  track_ = TrackNumberFromText(TrackPart(id3v2::TextFrameValue(values[kTrack])));
  year_ = id3v2::TextFrameValue(values[kYear]);
  if (year_.empty()) year_ = TrimTagText(id3v2::TextFrameValue(values[kYear2]).substr(0, 4));
  genre_ = id3v2::GenreFromContentType(id3v2::TextFrameValue(values[kGenre]));
  comment_ = id3v2::CommentFrameValue(values[kComment]);
  composer_ = id3v2::TextFrameValue(values[kComposer]);
  encoder_ = id3v2::TextFrameValue(values[kEncoder]);
  copyright_ = id3v2::TextFrameValue(values[kCopyright]);
  language_ = id3v2::TextFrameValue(values[kLanguage]);
  link_ = id3v2::LinkFrameValue(values[kLink]);
}

bool TID3v2::ReadFromMemory(std::string_view fileBytes) {
  Clear();
  if (fileBytes.size() < id3v2::kHeaderSize) return false;
  ParseTag(fileBytes, fileBytes.size());
  return true;
}

bool TID3v2::ReadFromFile(const std::string& fileName) {
  Clear();
  fileName_ = fileName;
  platform::File file = OpenTagFileForReading(fileName);
  const auto fileSize = file.size();
  if (!fileSize || *fileSize < id3v2::kHeaderSize) return false;
  // One read takes the header and, for most files, the whole tag.
  auto start = ReadTagBytes(file, 0, kFirstRead);
  if (!start || start->size() < id3v2::kHeaderSize) return false;
  const TagHeader header = id3v2::ParseHeader(*start, *fileSize);
  if (id3v2::HasFrames(header) && header.tagSize > start->size()) {
    auto rest = ReadTagBytes(file, start->size(), header.tagSize - start->size());
    if (rest) *start += *rest;  // a failed read leaves the frames that were read
  }
  ParseTag(*start, *fileSize);
  return true;
}

std::string TID3v2::BuildTag(std::string_view oldTag, std::uint64_t oldFileSize,
                             bool& inPlace) const {
  const TagHeader old = id3v2::ParseHeader(oldTag, oldFileSize);
  const std::array<std::string, kWrittenFrames> contents = {
      id3v2::EncodeTextContent(title_),
      id3v2::EncodeTextContent(artist_),
      id3v2::EncodeTextContent(album_),
      id3v2::EncodeTextContent(TrackNumberText(track_)),
      id3v2::EncodeTextContent(year_),
      id3v2::EncodeTextContent(genre_),
      comment_.empty() ? std::string{} : id3v2::EncodeCommentContent(comment_),
      id3v2::EncodeTextContent(composer_),
      id3v2::EncodeTextContent(encoder_),
      id3v2::EncodeTextContent(copyright_),
      id3v2::EncodeTextContent(language_),
      link_.empty() ? std::string{} : id3v2::EncodeLinkContent(link_),
  };
  std::string tag(id3v2::kHeaderSize, '\0');
  for (std::size_t i = 0; i < kWrittenFrames; ++i) {
    // A text frame holding only its encoding byte has no value: not written.
    if (contents[i].size() > 1) tag += id3v2::MakeV23Frame(kFrameIds[i].v23, contents[i]);
  }
  tag += KeptFrames(oldTag, old);
  const std::uint64_t needed = tag.size();
  inPlace = old.hasMarker && old.tagSize >= needed &&
            old.tagSize <= std::max(kMinimumTagSize, needed);
  const std::uint64_t total = inPlace ? old.tagSize : std::max(kMinimumTagSize, needed);
  if (total - id3v2::kHeaderSize > id3v2::kMaxSyncsafe) return {};
  tag.resize(static_cast<std::size_t>(total), '\0');
  std::copy_n("ID3", 3, tag.begin());
  tag[3] = static_cast<char>(kWrittenVersion);
  id3v2::WriteSyncsafe(reinterpret_cast<std::uint8_t*>(tag.data()) + 6,
                       static_cast<std::uint32_t>(total - id3v2::kHeaderSize));
  return tag;
}

std::string TID3v2::Save(const std::string& fileName) const {
  std::string oldTag;
  std::uint64_t fileSize = 0;
  {
    platform::File file = OpenTagFileForReading(fileName);
    const auto size = file.size();
    auto head = ReadTagBytes(file, 0, id3v2::kHeaderSize);
    if (!size || !head) return {};
    fileSize = *size;
    const TagHeader header = id3v2::ParseHeader(*head, fileSize);
    oldTag = header.tagSize > 0 ? ReadTagBytes(file, 0, header.tagSize).value_or("") : *head;
    if (oldTag.size() < head->size()) return {};
  }
  bool inPlace = false;
  const std::string tag = BuildTag(oldTag, fileSize, inPlace);
  if (tag.empty() || !ClearTagFileAttributes(fileName)) return {};
  if (inPlace) return WriteTagBytesAt(fileName, 0, tag) ? fileName : std::string{};
  const TagHeader old = id3v2::ParseHeader(oldTag, fileSize);
  return RewriteTagFileHead(fileName, tag, old.tagSize).value_or("");
}

bool TID3v2::SaveToFile(const std::string& fileName) {
  try {
    fileName_ = Save(fileName);
  } catch (const std::exception&) {
    fileName_.clear();
  }
  return !fileName_.empty();
}

void TID3v2::SetTitle(std::string_view value) { title_ = TrimTagText(value); }
void TID3v2::SetArtist(std::string_view value) { artist_ = TrimTagText(value); }
void TID3v2::SetAlbum(std::string_view value) { album_ = TrimTagText(value); }
void TID3v2::SetYear(std::string_view value) { year_ = TrimTagText(value); }
void TID3v2::SetGenre(std::string_view value) { genre_ = TrimTagText(value); }
void TID3v2::SetTrack(std::string_view value) { track_ = TrackNumberFromText(value); }
void TID3v2::GetTrackText(std::string& text) const { text = TrackNumberText(track_); }
