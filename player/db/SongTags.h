#pragma once
// A music file on the player as the nine strings of a song record: its
// folder below the music root and 8.3 name, and title, album, artist, genre,
// track and year from whichever tag the file carries, cut to the record's
// widths, with the record's default texts where nothing was found.
#include <string>

#include "player/db/ZqGDb.h"
#include "player/tags/FileTags.h"

// Field widths of the song record's tag texts, in bytes.
inline constexpr std::size_t kSongTextWidth = 64;   // title, artist, album
inline constexpr std::size_t kSongGenreWidth = 30;
inline constexpr std::size_t kSongYearWidth = 8;
inline constexpr std::size_t kSongTrackWidth = 2;

// The record of the file, read with the shared tag readers. All nine
// strings stay empty when the name is empty, the file does not exist, has
// no 8.3 path or does not lie below the database's music root.
void ReadSongTags(const TZqGDb& database, const std::string& fileName, TGdbRecStrings& result);
void ReadSongTags(const TZqGDb& database, const std::string& fileName, TGdbRecStrings& result,
                  TTagReaders& readers);

// A tag text as the record's field of the kind (title to year) holds it: cut
// at a character boundary to the field's width, the track first reduced to
// its leading digits; the field's default text when the text is empty.
std::string SongFieldText(int kind, const std::string& tagText);

// The track field of a tag's track text: its leading digits, two of them
// ("3/12" gives "03", "123" gives "12"); empty without a leading digit.
std::string SongTrackField(const std::string& trackText);
