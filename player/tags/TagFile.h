#pragma once
// File access shared by the tag readers and writers: reading a file's head or
// tail, writing over bytes in place, and rebuilding a file behind a new head
// through a temporary copy (a tag that grows does not fit in place).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/File.h"

// Opens the file for reading; a file that cannot be opened raises
// platform::EInOutError naming it (readers let that reach their caller).
platform::File OpenTagFileForReading(const std::string& fileName);
// Reads up to size bytes from the position; nothing on an I/O error.
std::optional<std::string> ReadTagBytes(platform::File& file, std::uint64_t position,
                                        std::size_t size);
// Clears every attribute of the file (read-only, hidden, ...), as every tag
// writer does first. False when the file does not exist or refuses.
bool ClearTagFileAttributes(const std::string& fileName);
// Writes the bytes at the position of the existing file; True when all were written.
bool WriteTagBytesAt(const std::string& fileName, std::uint64_t position, std::string_view bytes);
// Rebuilds the file as newHead followed by its bytes from oldHeadSize on:
// the copy goes to "<long name>~" in the same folder, which then replaces the
// file atomically. Returns the file's path by its long name, or nothing on a
// failure, which leaves the file as it was and no temporary behind.
std::optional<std::string> RewriteTagFileHead(const std::string& fileName, std::string_view newHead,
                                              std::uint64_t oldHeadSize);
