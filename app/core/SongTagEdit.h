#pragma once
// A song's tags edited in the tag editor (TId3Form): what the editor is given
// from the song record, and how its answer goes into the song file and the
// record. The two tag commands of My Collections differ:
//   - the sorting box's writes the values as edited;
//   - the collection's gives an empty title, artist, album or genre its
//     default text ("No title", "Unknown artist", "Unknown album", "Other"),
//     cuts those texts to the record's widths (64 and 30 bytes, on a
//     character boundary), and leaves the track out of the file.
// The file gets only the fields the user changed (edited text differs from
// the text shown), with their final value, so an untouched field keeps what
// the file holds (a long title, a track "3/12", text the code page cannot
// carry). The record gets all six. Re-filing the record in the list
// databases is the command's own step after this.
#include "player/device/ZqDev.h"
#include "player/tags/FileTags.h"
#include "player/tags/TagReaders.h"

enum class TTagCommand { kSortingBox, kCollection };

// Title, artist, album, genre, year and track of the record as the player's
// song database holds them (default texts included); all empty when the
// record does not exist.
TId3Info SongTagInfo(const TZqDev& device, int record);

// Writes an edit the user confirmed with "Ok": the changed fields into the
// song's file (SongFiles.h) through the tag objects, by the extension of the
// file's name (".mp3" and ".mp2": ID3v2 then ID3v1, ".wma", ".ogg", ignoring
// case; any other kind of file is left alone); then the six fields into the
// record (each cut to its field on a character boundary) and the song
// database saved. False when a file that carries tags refused the write:
// the record then stays as it was, so it never tells what the file does
// not hold, and the caller tells the user. Nothing happens when the record
// does not exist.
bool WriteSongTags(const TZqDev& device, int record, const TId3Info& shown, const TId3Info& edited,
                   TTagCommand command, TTagReaders& readers);
