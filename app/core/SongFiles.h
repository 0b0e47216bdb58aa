#pragma once
// The song files behind the song records, as the My Collections tab shows,
// opens, copies and deletes them: a record's path on the player, the name a
// list shows for it, the row texts of the song lists, opening a song (also
// a PC's file, for the Transfers tab), and deleting songs.
//
// Deleting is guarded: a record's folder is data read from the player, so a
// file is deleted only when its path, with "." and ".." resolved, lies below
// the player's MYMUSIC folder and outside its DB folder; otherwise only the
// record goes.
#include <string>
#include <vector>

#include "platform/LongPaths.h"

class TZqDbM;
class TZqDev;
class TZqGDb;

// The device's song database; none while the device has no database manager.
TZqGDb* SongDbOf(const TZqDev& device);

// The music root (folder index 1) + the record's folder without its leading
// backslash + its 8.3 name; empty when the record does not exist.
std::string SongFilePath(const TZqDev& device, int record);

// The name a list shows for a song file: the long name of its path's last
// component, else the 8.3 name the path ends in.
std::string ShownFileName(const std::string& path);
// The same through longPaths, which reads each folder once for a whole list.
std::string ShownFileName(const std::string& path, platform::LongPaths& longPaths);

// One row of a song list, in column order: title, artist, album, genre, the
// year when the player keeps it, the file name. Empty for a record of -1 or
// one that does not exist.
std::vector<std::string> SongRowTexts(const TZqDev& device, int record);

// Opens the file with the desktop's program for it, when it exists and is
// of a kind a double click plays (MP2, MP3, WMA, OGG, WAV, VOC).
void PlayFile(const std::string& path);
// PlayFile of the record's song file.
void PlaySongRecord(const TZqDev& device, int record);

// True when the path, "." and ".." resolved, lies below the player's MYMUSIC
// folder and not below its DB folder.
bool MayDeleteSongFile(const TZqDev& device, const std::string& path);

// Deletes the songs of the records: their paths are taken first, -1 and
// repeated numbers dropped, then from the highest record down the file is
// deleted (when it exists and may be deleted) and the record removed from
// the song database and every list. True unless a file that may be deleted
// could not be.
bool DeleteSongs(TZqDbM& songs, const TZqDev& device, std::vector<int> records);

// Deletes the file when it exists and may be deleted. False only when such
// a file could not be deleted.
bool DeleteSongFileIfPresent(const TZqDev& device, const std::string& path);
