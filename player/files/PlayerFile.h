#pragma once
// Reading and saving a checksummed player file. Every format follows the
// same steps: read whole, check both sums, treat a bad file as empty; save
// whole, keeping the previous version as "<name>.bak", leaving the file
// read-only and hidden and its folder read-only and hidden.
#include <string>

#include "platform/File.h"

// Saves the image (header and body) as the file's new content. When the
// player's drive is gone nothing is written and the result is False.
// When the owner keeps the file open and locked (held open), that handle is
// closed first and, after the save, holds the new file opened for reading and
// writing with no sharing. A file that cannot be created raises
// "FileCreate error:%d", a short write "File Write Size Error:%d"; a ".bak"
// that cannot be replaced does not stop the save.
bool SavePlayerFile(const std::string& fileName, const std::string& image,
                    platform::File* held = nullptr);
