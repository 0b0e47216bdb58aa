/*
 * Reads, writes and removes the fixed 128-byte block at the end of an MPEG file. A read clears the
 * fields, fetches the last 128 bytes and parses them only when they begin with the marker. The
 * setters trim and cut each value to its field's width, so BuildBlock can lay the fields into a
 * zero-filled block that SaveToFile writes over the old tag or appends.
 */
#include "player/tags/ID3v1.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "player/tags/Genres.h"
#include "player/tags/TagFile.h"
#include "player/tags/TagText.h"

namespace {

// The tag block, the last 128 bytes of the file.
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kMarkerOffset = 0;  // "TAG"
// The fields sit end to end: 3 + 30 = 33, 33 + 30 = 63, 63 + 30 = 93, 93 + 4 = 97, and 97 + 30 =
// 127 for the genre; v1.1 takes the comment's last two bytes, 97 + 28 = 125 and 126.
constexpr std::size_t kTitleOffset = 3;
constexpr std::size_t kArtistOffset = 33;
constexpr std::size_t kAlbumOffset = 63;
constexpr std::size_t kYearOffset = 93;
constexpr std::size_t kCommentOffset = 97;
constexpr std::size_t kV11ZeroOffset = 125;   // v1.1: zero byte ending the comment
constexpr std::size_t kV11TrackOffset = 126;  // v1.1: track number
constexpr std::size_t kGenreOffset = 127;
constexpr std::size_t kTextWidth = 30;
constexpr std::size_t kYearWidth = 4;
constexpr std::size_t kV11CommentWidth = 28;
constexpr std::string_view kMarker = "TAG";

bool HasMarker(std::string_view block) {
  // The size check also turns away the empty string ReadTagBlock returns for a short or unreadable
  // file.
  return block.size() == kBlockSize && block.substr(kMarkerOffset, kMarker.size()) == kMarker;
}

// A field is cut at its first NUL, then loses trailing blanks and controls.
std::string FieldText(std::string_view block, std::size_t offset, std::size_t width) {
  return std::string(TrimRightTagText(UpToNul(block.substr(offset, width))));
}

// A setter's value: trimmed, cut to the width on a character boundary.
std::string FittedText(std::string_view value, std::size_t width) {
  const std::string cut = platform::codepage::cut(TrimRightTagText(value), width);
  // Trimming first keeps trailing blanks from using up the width; the second trim drops blanks the
  // cut has left at the new end.
  return std::string(TrimRightTagText(cut));
}

void PutText(std::string& block, std::size_t offset, std::string_view text) {
  // Replacing exactly text.size() bytes keeps the block at 128 bytes while the text fits its
  // field; the bytes after it stay zero.
  block.replace(offset, text.size(), text);
}

}  // namespace

TID3v1::TID3v1() { Clear(); }

void TID3v1::Clear() {
  exists_ = false;
  versionId_ = kVersion10;
  title_.clear();
  artist_.clear();
  album_.clear();
  year_.clear();
  comment_.clear();
  track_ = 0;
  genreId_ = kNoGenre;
}

std::string TID3v1::ReadTagBlock(const std::string& fileName, std::uint64_t& fileSize) {
  platform::File file = OpenTagFileForReading(fileName);
  const auto size = file.size();
  // fileSize is 0 when the size is unknown; SaveToFile and RemoveFromFile place their writes by
  // it.
  fileSize = size.value_or(0);
  if (!size || *size < kBlockSize) return {};
  auto block = ReadTagBytes(file, *size - kBlockSize, kBlockSize);
  if (!block || block->size() != kBlockSize) return {};
  return std::move(*block);
}

void TID3v1::ParseBlock(std::string_view block) {
  if (!HasMarker(block)) return;
  exists_ = true;
  const auto zero = static_cast<unsigned char>(block[kV11ZeroOffset]);
  const auto track = static_cast<unsigned char>(block[kV11TrackOffset]);
  // A blank pair counts as well: some writers padded the comment with blanks.
  const bool v11 = (zero == 0 && track != 0) || (zero == ' ' && track != ' ');
  versionId_ = v11 ? kVersion11 : kVersion10;
  title_ = FieldText(block, kTitleOffset, kTextWidth);
  artist_ = FieldText(block, kArtistOffset, kTextWidth);
  album_ = FieldText(block, kAlbumOffset, kTextWidth);
  year_ = FieldText(block, kYearOffset, kYearWidth);
  comment_ = FieldText(block, kCommentOffset, v11 ? kV11CommentWidth : kTextWidth);
  track_ = v11 ? track : 0;
  genreId_ = static_cast<unsigned char>(block[kGenreOffset]);
}

bool TID3v1::ReadFromFile(const std::string& fileName) {
  Clear();
  std::uint64_t fileSize = 0;
  const std::string block = ReadTagBlock(fileName, fileSize);
  if (block.empty()) return false;
  ParseBlock(block);
  // A block without the marker still returns True, with Exists False.
  return true;
}

bool TID3v1::RemoveFromFile(const std::string& fileName) {
  try {
    std::uint64_t fileSize = 0;
    const std::string block = ReadTagBlock(fileName, fileSize);
    if (block.empty()) return false;
    // Nothing to cut: the file is left untouched and this counts as success.
    if (!HasMarker(block)) return true;
    if (!ClearTagFileAttributes(fileName)) return false;
    platform::File file = platform::File::open(fileName, platform::kAccessWrite,
                                               platform::kShareNone,
                                               platform::Disposition::OpenExisting);
    // The file is cut at fileSize - 128, which drops exactly the tag block.
    return file.isOpen() && file.seek(fileSize - kBlockSize) && file.truncateHere();
  } catch (const platform::Exception&) {
    return false;
  }
}

std::string TID3v1::BuildBlock() const {
  std::string block(kBlockSize, '\0');
  PutText(block, kMarkerOffset, kMarker);
  PutText(block, kTitleOffset, title_);
  PutText(block, kArtistOffset, artist_);
  PutText(block, kAlbumOffset, album_);
  PutText(block, kYearOffset, year_);
  // The comment is laid out 30 wide; with a track, the next lines overwrite its bytes 28 and 29
  // with the zero and the track, so a comment read as 30 bytes loses its last two.
  PutText(block, kCommentOffset, comment_.substr(0, kTextWidth));
  if (track_ != 0) {
    block[kV11ZeroOffset] = '\0';
    block[kV11TrackOffset] = static_cast<char>(track_);
  }
  block[kGenreOffset] = static_cast<char>(genreId_);
  return block;
}

// The old tag is overwritten in place, so no moment exists in which the file
// has lost its tag; a file without one gets the block appended.
bool TID3v1::SaveToFile(const std::string& fileName) {
  try {
    std::uint64_t fileSize = 0;
    const std::string old = ReadTagBlock(fileName, fileSize);
    if (old.empty() || !ClearTagFileAttributes(fileName)) return false;
    // A 5000-byte file with a tag is written at 4872, over the old block; without one, at 5000,
    // which appends.
    const std::uint64_t position = HasMarker(old) ? fileSize - kBlockSize : fileSize;
    return WriteTagBytesAt(fileName, position, BuildBlock());
  } catch (const platform::Exception&) {
    return false;
  }
}

void TID3v1::SetTitle(std::string_view value) { title_ = FittedText(value, kTextWidth); }
void TID3v1::SetArtist(std::string_view value) { artist_ = FittedText(value, kTextWidth); }
void TID3v1::SetAlbum(std::string_view value) { album_ = FittedText(value, kTextWidth); }
void TID3v1::SetYear(std::string_view value) { year_ = FittedText(value, kYearWidth); }
void TID3v1::SetTrack(std::string_view value) { track_ = TrackNumberFromText(value); }
void TID3v1::GetTrackText(std::string& text) const { text = TrackNumberText(track_); }

void TID3v1::SetGenre(std::string_view name) {
  const std::size_t index = GenreIndex(name);
  // An unknown name gives index 148, which becomes 12.
  genreId_ = static_cast<std::uint8_t>(index < kGenreCount ? index : kGenreOther);
}

void TID3v1::GetGenre(std::string& text) const { text = std::string(GenreName(genreId_)); }
