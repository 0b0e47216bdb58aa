#pragma once
// Reading and writing a music file's tags by the kind its extension gives:
// ".mp3" and ".mp2" are MPEG audio (ID3v2, else ID3v1), ".wma" WMA, ".ogg"
// Ogg comments, compared ignoring case; any other extension has no tag. The
// song record builder, the library's metadata export and the tag editor all
// come this way, so a file is read and written by the same rule everywhere.
// The caller names the extension (with its dot) of the name that decides:
// the song database goes by a track's 8.3 name, the others by the name given.
#include <optional>
#include <string>
#include <string_view>

#include "player/tags/TagReaders.h"
#include "player/tags/TagUpdate.h"

// Tag values as text, in this order: what a file's tag holds, what the tag
// editor shows and edits, and the song database's search criteria.
struct TId3Info {
  std::string title;
  std::string artist;
  std::string album;
  std::string genre;
  std::string year;
  std::string track;

  bool Empty() const;
};

// The file's tag values. MPEG audio takes its ID3v2 tag when that holds any
// value, else its ID3v1 tag. Nothing when the extension has no tag kind, the
// file cannot be opened or carries no tag.
std::optional<TId3Info> ReadFileTags(TTagReaders& readers, const std::string& fileName,
                                     std::string_view extension);

// True when the extension names a kind of file that carries tags.
bool HasTagKind(std::string_view extension);

// Writes the edits into the file's tags by the one update procedure
// (TagUpdate.h): both tags of MPEG audio. False when the extension has no tag
// kind or the update failed.
bool WriteFileTags(TTagReaders& readers, const std::string& fileName, std::string_view extension,
                   const TTagEdits& edits);
