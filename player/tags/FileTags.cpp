/*
 * Picks a file's tag kind from its extension and sends reads and writes to the matching tag
 * objects in TTagReaders, which the caller owns and which are reused from call to call. For MPEG
 * audio a read tries ID3v2 and falls back to ID3v1 when the v2 tag is missing, unreadable or holds
 * no value; WMA and Ogg each have one source. Reading turns platform::EInOutError into no result,
 * while writing lets exceptions through to the caller.
 */
#include "player/tags/FileTags.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/TextCompare.h"

namespace {

enum class TTagKind { kNone, kMpeg, kWma, kOgg };

TTagKind TagKindOf(std::string_view extension) {
  const auto is = [extension](std::string_view candidate) {
    return platform::text::equalCaseFolded(extension, candidate);
  };
  // The compare folds case, so ".MP3" and ".Mp2" are MPEG too; the dot is part of the match, so
  // "mp3" without it is kNone.
  if (is(".mp3") || is(".mp2")) return TTagKind::kMpeg;
  if (is(".wma")) return TTagKind::kWma;
  if (is(".ogg")) return TTagKind::kOgg;
  return TTagKind::kNone;
}

std::optional<TId3Info> ReadId3v2(TID3v2& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName) || !tag.Exists()) return std::nullopt;
  TId3Info info{tag.Title(), tag.Artist(), tag.Album(), tag.Genre(), tag.Year(), {}};
  tag.GetTrackText(info.track);
  // An existing but all-empty v2 tag counts as none, so ReadMpeg goes on to ID3v1.
  if (info.Empty()) return std::nullopt;
  return info;
}

// Unlike ID3v2, an existing v1 tag is returned even when every field is empty; a genre byte of 148
// or more, 255 included, gives an empty genre.
std::optional<TId3Info> ReadId3v1(TID3v1& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName) || !tag.Exists()) return std::nullopt;
  TId3Info info{tag.Title(), tag.Artist(), tag.Album(), {}, tag.Year(), {}};
  tag.GetGenre(info.genre);
  tag.GetTrackText(info.track);
  return info;
}

std::optional<TId3Info> ReadMpeg(TTagReaders& readers, const std::string& fileName) {
  if (auto info = ReadId3v2(readers.id3v2, fileName)) return info;
  return ReadId3v1(readers.id3v1, fileName);
}

std::optional<TId3Info> ReadWma(TWMAfile& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName) || !tag.Valid()) return std::nullopt;
  using platform::codepage::fromUtf16;
  // The WMA texts are UTF-16 and pass through the code-page helper to become the plain strings the
  // other kinds give.
  TId3Info info{fromUtf16(tag.Title), fromUtf16(tag.Artist), fromUtf16(tag.Album),
                fromUtf16(tag.Genre), fromUtf16(tag.Year),   {}};
  tag.GetTrackText(info.track);
  return info;
}

std::optional<TId3Info> ReadOgg(TCommentEditor& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName)) return std::nullopt;
  using Key = TCommentEditor::Key;
  // Ogg values come back as read, even when all are empty; the DATE comment fills the year.
  return TId3Info{tag.Values[Key::kTitle], tag.Values[Key::kArtist], tag.Values[Key::kAlbum],
                  tag.Values[Key::kGenre], tag.Values[Key::kDate],   tag.Values[Key::kTrackNumber]};
}

}  // namespace

bool TId3Info::Empty() const {
  return title.empty() && artist.empty() && album.empty() && genre.empty() && year.empty() &&
         track.empty();
}

bool HasTagKind(std::string_view extension) { return TagKindOf(extension) != TTagKind::kNone; }

std::optional<TId3Info> ReadFileTags(TTagReaders& readers, const std::string& fileName,
                                     std::string_view extension) {
  // A file that cannot be opened carries no tag anyone can use.
  try {
    // Only EInOutError is caught; any other exception leaves the function.
    switch (TagKindOf(extension)) {
      case TTagKind::kMpeg: return ReadMpeg(readers, fileName);
      case TTagKind::kWma: return ReadWma(readers.wma, fileName);
      case TTagKind::kOgg: return ReadOgg(readers.ogg, fileName);
      case TTagKind::kNone: break;
    }
  } catch (const platform::EInOutError&) {
  }
  return std::nullopt;
}

bool WriteFileTags(TTagReaders& readers, const std::string& fileName, std::string_view extension,
                   const TTagEdits& edits) {
  // No try block here: whatever the updates throw reaches the caller.
  switch (TagKindOf(extension)) {
    case TTagKind::kMpeg: return UpdateMpegFileTags(readers.id3v2, readers.id3v1, fileName, edits);
    case TTagKind::kWma: return UpdateFileTags(readers.wma, fileName, edits);
    case TTagKind::kOgg: return UpdateFileTags(readers.ogg, fileName, edits);
    case TTagKind::kNone: break;
  }
  return false;
}
