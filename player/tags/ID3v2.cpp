#include "player/tags/ID3v2.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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

// The old tag's frames as ID3v2.3 frames, but the recording time, whose year
// the written year frame supersedes.
std::vector<std::string> CarriedFrames(std::string_view oldTag, const TagHeader& header) {
  std::vector<std::string> carried;
  id3v2::ScanFrames(oldTag, header, [&](const RawFrame& frame) {
    auto converted = id3v2::ConvertToV23(frame, header);
    if (converted && converted->substr(0, 4) != kFrameIds[kYear2].v23) {
      carried.push_back(std::move(*converted));
    }
  });
  return carried;
}

// The index of the own field an ID3v2.3 frame holds.
std::optional<std::size_t> OwnFieldOf(std::string_view v23Frame) {
  const auto index = IndexOf(v23Frame.substr(0, 4), kWrittenVersion);
  return index && *index < kWrittenFrames ? index : std::nullopt;
}

// The own fields as text, in frame table order (the track as the writer
// writes it).
using OwnFields = std::array<std::string, kWrittenFrames>;
OwnFields FieldsOf(const TID3v2& tag) {
  return {tag.Title(),    tag.Artist(),    tag.Album(),     TrackNumberText(tag.Track()),
          tag.Year(),     tag.Genre(),     tag.Comment(),   tag.Composer(),
          tag.Encoder(),  tag.Copyright(), tag.Language(),  tag.Link()};
}

// A v2.3 tag holding the frames, padded with zeros to total bytes; empty when
// its size does not fit the header.
std::string V23Tag(std::string_view frames, std::uint64_t total) {
  if (total < id3v2::kHeaderSize + frames.size() || total - id3v2::kHeaderSize > id3v2::kMaxSyncsafe) {
    return {};
  }
  std::string tag = id3v2::MakeV23Header(static_cast<std::uint32_t>(total - id3v2::kHeaderSize));
  tag += frames;
  tag.resize(static_cast<std::size_t>(total), '\0');
  return tag;
}

// An own field's frame content as the writer writes it; empty for an empty
// comment or link.
std::string OwnFrameContent(std::size_t field, const std::string& value) {
  if (field == kComment) return value.empty() ? std::string{} : id3v2::EncodeCommentContent(value);
  if (field == kLink) return value.empty() ? std::string{} : id3v2::EncodeLinkContent(value);
  return id3v2::EncodeTextContent(value);
}

std::string Joined(const std::vector<std::string>& frames) {
  std::string joined;
  for (const std::string& frame : frames) joined += frame;
  return joined;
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

// An own field keeps the old tag's frames when they read back as its value,
// so a field nobody touched stays byte for byte: text the code page cannot
// hold (Japanese under 1252), a track "3/12", a genre "(17)". The rest are
// written from their values; so is a year whose only source was a v2.4
// recording time, which a v2.3 tag cannot hold.
std::string TID3v2::BuildTag(std::string_view oldTag, std::uint64_t oldFileSize,
                             bool& inPlace) const {
  const TagHeader old = id3v2::ParseHeader(oldTag, oldFileSize);
  const std::vector<std::string> carried = CarriedFrames(oldTag, old);
  const std::string carriedFrames = Joined(carried);
  const std::string carriedTag = V23Tag(carriedFrames, id3v2::kHeaderSize + carriedFrames.size());
  if (carriedTag.empty()) return {};
  TID3v2 carriedReading;
  carriedReading.ReadFromMemory(carriedTag);
  const OwnFields values = FieldsOf(*this);
  const OwnFields carriedValues = FieldsOf(carriedReading);
  std::string frames;
  for (std::size_t i = 0; i < kWrittenFrames; ++i) {
    if (values[i] == carriedValues[i]) continue;
    // A text frame holding only its encoding byte has no value: not written.
    const std::string content = OwnFrameContent(i, values[i]);
    if (content.size() > 1) frames += id3v2::MakeV23Frame(kFrameIds[i].v23, content);
  }
  for (const std::string& frame : carried) {
    const auto field = OwnFieldOf(frame);
    if (!field || values[*field] == carriedValues[*field]) frames += frame;
  }
  const std::uint64_t needed = id3v2::kHeaderSize + frames.size();
  inPlace = old.hasMarker && old.tagSize >= needed &&
            old.tagSize <= std::max(kMinimumTagSize, needed);
  return V23Tag(frames, inPlace ? old.tagSize : std::max(kMinimumTagSize, needed));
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

std::string TID3v2::TagToSave(std::string_view fileBytes) const {
  const TagHeader old = id3v2::ParseHeader(fileBytes, fileBytes.size());
  const std::uint64_t oldTagSize = old.tagSize > 0 ? old.tagSize : id3v2::kHeaderSize;
  bool inPlace = false;
  return BuildTag(fileBytes.substr(0, static_cast<std::size_t>(oldTagSize)), fileBytes.size(), inPlace);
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
