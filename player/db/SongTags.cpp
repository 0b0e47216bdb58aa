#include "player/db/SongTags.h"

#include <optional>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

// The 8.3 name with the part after its first "." in upper case; only the
// name is touched, so a folder with a dot in it keeps its own spelling.
std::string WithUpperExtension(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return name;
  return name.substr(0, dot) + UpperCaseAnsi(name.substr(dot));
}

std::size_t SongFieldWidth(int kind) {
  switch (kind) {
    case kGdbGenre: return kSongGenreWidth;
    case kGdbYear: return kSongYearWidth;
    case kGdbTrack: return kSongTrackWidth;
    default: return kSongTextWidth;
  }
}

void FillTagFields(const TId3Info& text, TGdbRecStrings& result) {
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
  std::string folder = database.MakeRelativeFolder(FolderOf(*shortPath));
  if (folder.empty()) return;
  if (folder.front() != '\\') folder.insert(0, 1, '\\');
  const std::string name = WithUpperExtension(NameOf(*shortPath));

  result.Field(kGdbFolder) = folder;
  result.Field(kGdbFileName) = name;
  // The 8.3 name's extension decides the tag kind, as the record shows it;
  // the file is read through the name given: resolving a short name walks
  // the whole folder.
  FillTagFields(ReadFileTags(readers, fileName, ExtensionOf(name)).value_or(TId3Info()), result);
}
