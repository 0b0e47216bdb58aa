/*
 * Moves tag edits between the song record and the song file, driven by one table of six fields.
 * Each entry pairs a record kind and width with the matching member of TId3Info and of TTagEdits
 * through member pointers. Reading the record, collecting the changed fields and writing the
 * record all walk the same list. WriteSongTags writes the file first, and writes the record and
 * saves the database only after the file took the edit.
 */
#include "app/core/SongTagEdit.h"

#include <cstddef>
#include <optional>

#include "app/core/SongFiles.h"
#include "platform/CodePage.h"
#include "player/db/SongTags.h"
#include "player/db/ZqDbM.h"
#include "player/files/ZqUtil.h"

namespace {

// One tag field: its record kind and width, its place in the editor's
// record and in the file edits.
struct TTagField {
  TGdbKind kind;
  std::size_t width;
  std::string TId3Info::*value;
  std::optional<std::string> TTagEdits::*edit;
};

constexpr TTagField kFields[] = {
    {kGdbTitle, kSongTextWidth, &TId3Info::title, &TTagEdits::Title},
    {kGdbArtist, kSongTextWidth, &TId3Info::artist, &TTagEdits::Artist},
    {kGdbAlbum, kSongTextWidth, &TId3Info::album, &TTagEdits::Album},
    {kGdbGenre, kSongGenreWidth, &TId3Info::genre, &TTagEdits::Genre},
    {kGdbYear, kSongYearWidth, &TId3Info::year, &TTagEdits::Year},
    {kGdbTrack, kSongTrackWidth, &TId3Info::track, &TTagEdits::Track},
};

// The value the command stores: the collection's texts get their defaults
// and cuts; year and track go as they are.
std::string FinalValue(const TTagField& field, const std::string& edited, TTagCommand command) {
  const bool text = field.kind != kGdbYear && field.kind != kGdbTrack;
  // Year and track bypass SongFieldText under both commands, so an empty year stays empty; under
  // kCollection an empty title gets its default text here.
  return command == TTagCommand::kCollection && text ? SongFieldText(field.kind, edited) : edited;
}

bool HasEdits(const TTagEdits& edits) {
  for (const TTagField& field : kFields) {
    if (edits.*field.edit) return true;
  }
  return false;
}

}  // namespace

TId3Info SongTagInfo(const TZqDev& device, int record) {
  TId3Info info;
  const TZqGDb* const songs = SongDbOf(device);
  if (songs == nullptr) return info;
  for (const TTagField& field : kFields) songs->GetField(field.kind, record, info.*field.value);
  return info;
}

bool WriteSongTags(const TZqDev& device, int record, const TId3Info& shown, const TId3Info& edited,
                   TTagCommand command, TTagReaders& readers) {
  const std::string path = SongFilePath(device, record);
  if (path.empty()) return true;
  TZqGDb& songs = *SongDbOf(device);
  TTagEdits edits;
  for (const TTagField& field : kFields) {
    const bool changed = edited.*field.value != shown.*field.value;
    // With the collection command, changing track 3 to 4 puts 4 only into the record. With the
    // sorting box's command the file gets it too.
    if (changed && !(command == TTagCommand::kCollection && field.kind == kGdbTrack)) {
      edits.*field.edit = FinalValue(field, edited.*field.value, command);
    }
  }
  const std::string extension = ExtensionOf(path);
  // A refused file write returns before any SetField, so neither the record nor the database
  // changes. A kind HasTagKind rejects skips the file step, and the record is still written.
  if (HasEdits(edits) && HasTagKind(extension) && !WriteFileTags(readers, path, extension, edits)) return false;
  for (const TTagField& field : kFields) {
    const std::string value = FinalValue(field, edited.*field.value, command);
    // All six fields go into the record, changed or not, each cut to its record width on a
    // character boundary.
    songs.SetField(field.kind, record, platform::codepage::cut(value, field.width));
  }
  songs.Save();
  return true;
}
