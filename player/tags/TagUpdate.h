#pragma once
// The one way every tag update in the system goes: read the target file into
// the tag object, set only the edited fields, save. The tag objects are shared
// (one of each kind per application or library), so setting fields without
// reading the target first would write the comment, composer and other
// fields of whichever file was read last into it.
#include <concepts>
#include <optional>
#include <string>

#include "platform/Exceptions.h"

class TCommentEditor;
class TID3v1;
class TID3v2;
class TWMAfile;

// The fields a user edited; a field without a value keeps the file's own,
// stored as it was (text the code page cannot hold included).
struct TTagEdits {
  std::optional<std::string> Title = std::nullopt;
  std::optional<std::string> Artist = std::nullopt;
  std::optional<std::string> Album = std::nullopt;
  std::optional<std::string> Genre = std::nullopt;
  std::optional<std::string> Year = std::nullopt;
  std::optional<std::string> Track = std::nullopt;
};

// A tag class the helper works with: it reads and saves by file name and sets
// its fields from text. A class whose setters differ (a numeric track, say)
// offers its own ApplyTagEdits overload instead of the setters.
template <class Tag>
concept ReadableWritableTag = requires(Tag& tag, const std::string& fileName) {
  { tag.ReadFromFile(fileName) } -> std::convertible_to<bool>;
  { tag.SaveToFile(fileName) } -> std::convertible_to<bool>;
};

template <class Tag>
void ApplyTagEdits(Tag& tag, const TTagEdits& edits) {
  if (edits.Title) tag.SetTitle(*edits.Title);
  if (edits.Artist) tag.SetArtist(*edits.Artist);
  if (edits.Album) tag.SetAlbum(*edits.Album);
  if (edits.Genre) tag.SetGenre(*edits.Genre);
  if (edits.Year) tag.SetYear(*edits.Year);
  if (edits.Track) tag.SetTrack(*edits.Track);
}

// The WMA fields are UTF-16 and its track a number: the edits (system code
// page text) are converted.
void ApplyTagEdits(TWMAfile& tag, const TTagEdits& edits);

// Reads the file into the tag, applies the edits, saves. False when the
// file cannot be read (nothing is written then) or the save fails.
template <ReadableWritableTag Tag>
bool UpdateFileTags(Tag& tag, const std::string& fileName, const TTagEdits& edits) {
  try {
    if (!tag.ReadFromFile(fileName)) return false;
  } catch (const platform::Exception&) {
    return false;
  }
  ApplyTagEdits(tag, edits);
  return tag.SaveToFile(fileName);
}

// An Ogg file's update through the comment editor: nothing is written when
// the read fails; False when the read or the write reports an error.
bool UpdateFileTags(TCommentEditor& editor, const std::string& fileName, const TTagEdits& edits);

// An MPEG audio file's update: the ID3v2 tag first, then the ID3v1 tag of
// the file as the ID3v2 save left it (its long name after a rebuild), or of
// the file by the given name when the ID3v2 update failed. True when both
// were written.
bool UpdateMpegFileTags(TID3v2& v2, TID3v1& v1, const std::string& fileName,
                        const TTagEdits& edits);
