#include "player/db/SongTags.h"

#include <optional>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

// The tag values a reader found, before the record's cuts and defaults.
struct TSongTagText {
  std::string title;
  std::string artist;
  std::string album;
  std::string genre;
  std::string track;
  std::string year;

  bool Empty() const {
    return title.empty() && artist.empty() && album.empty() && genre.empty() && track.empty() &&
           year.empty();
  }
};

// The 8.3 name with the part after its first "." in upper case; only the
// name is touched, so a folder with a dot in it keeps its own spelling.
std::string WithUpperExtension(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return name;
  return name.substr(0, dot) + UpperCaseAnsi(name.substr(dot));
}

std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::optional<TSongTagText> ReadId3v2(TID3v2& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName) || !tag.Exists()) return std::nullopt;
  TSongTagText text{tag.Title(), tag.Artist(), tag.Album(), tag.Genre(), {}, tag.Year()};
  tag.GetTrackText(text.track);
  if (text.Empty()) return std::nullopt;
  return text;
}

std::optional<TSongTagText> ReadId3v1(TID3v1& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName) || !tag.Exists()) return std::nullopt;
  TSongTagText text{tag.Title(), tag.Artist(), tag.Album(), {}, {}, tag.Year()};
  tag.GetGenre(text.genre);
  tag.GetTrackText(text.track);
  return text;
}

std::optional<TSongTagText> ReadMpeg(TTagReaders& readers, const std::string& fileName) {
  if (auto text = ReadId3v2(readers.id3v2, fileName)) return text;
  return ReadId3v1(readers.id3v1, fileName);
}

std::optional<TSongTagText> ReadWma(TWMAfile& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName) || !tag.Valid()) return std::nullopt;
  using platform::codepage::fromUtf16;
  TSongTagText text{fromUtf16(tag.Title), fromUtf16(tag.Artist), fromUtf16(tag.Album),
                    fromUtf16(tag.Genre), {},                    fromUtf16(tag.Year)};
  tag.GetTrackText(text.track);
  return text;
}

std::optional<TSongTagText> ReadOgg(TCommentEditor& tag, const std::string& fileName) {
  if (!tag.ReadFromFile(fileName)) return std::nullopt;
  const auto value = [&tag](TCommentEditor::Key key) { return tag.Values[key]; };
  using Key = TCommentEditor::Key;
  return TSongTagText{value(Key::kTitle), value(Key::kArtist),      value(Key::kAlbum),
                      value(Key::kGenre), value(Key::kTrackNumber), value(Key::kDate)};
}

std::optional<TSongTagText> ReadTags(TTagReaders& readers, const std::string& fileName,
                                     const std::string& extension) {
  // A file that cannot be opened carries no tag we can use.
  try {
    if (extension == ".MP3" || extension == ".MP2") return ReadMpeg(readers, fileName);
    if (extension == ".WMA") return ReadWma(readers.wma, fileName);
    if (extension == ".OGG") return ReadOgg(readers.ogg, fileName);
  } catch (const platform::EInOutError&) {
  }
  return std::nullopt;
}

std::size_t SongFieldWidth(int kind) {
  switch (kind) {
    case kGdbGenre: return kSongGenreWidth;
    case kGdbYear: return kSongYearWidth;
    case kGdbTrack: return kSongTrackWidth;
    default: return kSongTextWidth;
  }
}

void FillTagFields(const TSongTagText& text, TGdbRecStrings& result) {
  result.Field(kGdbTitle) = SongFieldText(kGdbTitle, text.title);
  result.Field(kGdbArtist) = SongFieldText(kGdbArtist, text.artist);
  result.Field(kGdbAlbum) = SongFieldText(kGdbAlbum, text.album);
  result.Field(kGdbGenre) = SongFieldText(kGdbGenre, text.genre);
  result.Field(kGdbTrack) = SongFieldText(kGdbTrack, text.track);
  result.Field(kGdbYear) = SongFieldText(kGdbYear, text.year);
}

}  // namespace

std::string SongFieldText(int kind, const std::string& tagText) {
  const std::string text = kind == kGdbTrack ? SongTrackField(tagText) : tagText;
  if (text.empty()) return std::string(TGdbRecord::DefaultText(kind));
  return platform::codepage::cut(text, SongFieldWidth(kind));
}

std::string SongTrackField(const std::string& trackText) {
  std::size_t digits = 0;
  while (digits < trackText.size() && trackText[digits] >= '0' && trackText[digits] <= '9') ++digits;
  if (digits == 1) return std::string{'0', trackText[0]};
  return trackText.substr(0, std::min(digits, kSongTrackWidth));
}

void ReadSongTags(const TZqGDb& database, const std::string& fileName, TGdbRecStrings& result) {
  ReadSongTags(database, fileName, result, SharedTagReaders());
}

void ReadSongTags(const TZqGDb& database, const std::string& fileName, TGdbRecStrings& result,
                  TTagReaders& readers) {
  result = TGdbRecStrings();
  if (fileName.empty() || !platform::fileExists(fileName)) return;
  const std::optional<std::string> shortPath = platform::shortPath(fileName);
  if (!shortPath) return;
  const std::string folderPath = FolderOf(*shortPath);
  std::string folder = database.MakeRelativeFolder(folderPath);
  if (folder.empty()) return;
  if (folder.front() != '\\') folder.insert(0, 1, '\\');
  const std::string name = WithUpperExtension(shortPath->substr(folderPath.size()));

  result.Field(kGdbFolder) = folder;
  result.Field(kGdbFileName) = name;
  // Read through the name given: resolving a short name walks the whole folder.
  FillTagFields(ReadTags(readers, fileName, ExtensionOf(name)).value_or(TSongTagText()), result);
}
