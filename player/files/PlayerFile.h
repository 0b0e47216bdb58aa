#pragma once
// Reading and saving a checksummed player file. Every format follows the
// same steps: read whole, check both sums, treat a bad file as empty; save
// whole, keeping the previous version as "<name>.bak", leaving the file
// read-only and hidden and its folder read-only and hidden.
#include <optional>
#include <string>

#include "platform/File.h"

// Reads a whole file by sequential read (a file that is a stream, a pipe,
// reads whole as well). A file that cannot be opened or read raises
// EInOutError with the system's error code ("File read error:<code>").
std::string ReadFileImage(const std::string& fileName);

// When a held file that cannot be opened raises "FileCreate error:<code>".
enum class THeldOpenFailure {
  kRaise,           // always
  kRaiseWhenAbsent,  // only when it did not exist: an existing one reads as empty
};

// What becomes of an existing held file's content.
enum class THeldContent {
  kLeave,              // nothing is read
  kRead,               // read whole; the file stays writable
  kReadThenReadOnly,   // read whole, then made read-only again as the player keeps it
};

// A file its owner keeps open, locked against every other open, for the
// owner's whole life.
struct THeldPlayerFile {
  platform::File file;  // closed when it could not be opened
  bool existed = false;
  // The whole content of an existing file that was opened and read; nothing
  // otherwise (also when the read failed).
  std::optional<std::string> image;
};

// Opens the file for reading and writing with no sharing, creating it when
// missing; an existing file gets the archive attribute alone first, so that
// a read-only one opens for writing. An empty name never opens.
THeldPlayerFile OpenHeldPlayerFile(const std::string& fileName, THeldOpenFailure onFailure,
                                   THeldContent content);

// Saves the image (header and body) as the file's new content. When the
// player's drive is gone nothing is written and the result is False.
// When the owner keeps the file open and locked (held open), that handle is
// closed first and, after the save, holds the new file opened for reading and
// writing with no sharing. A file that cannot be created raises
// "FileCreate error:%d", a short write "File Write Size Error:%d"; a ".bak"
// that cannot be replaced does not stop the save.
bool SavePlayerFile(const std::string& fileName, const std::string& image,
                    platform::File* held = nullptr);
