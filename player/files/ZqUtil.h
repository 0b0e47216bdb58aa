#pragma once
// Little-endian access, fixed-width text fields, whole-file writes, block
// copy, "=XX" escapes and the small name helpers every part of the
// player code and the application share. All text is ANSI (system code page).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

std::uint16_t ReadU16(const std::uint8_t* p);
std::uint32_t ReadU32(const std::uint8_t* p);
void WriteU16(std::uint8_t* p, std::uint16_t value);
void WriteU32(std::uint8_t* p, std::uint32_t value);

// True when the byte's high bit is set. This only classifies a byte; cutting
// text to a width goes through the code page's real lead bytes instead.
bool IsLeadByte(std::uint8_t byte);

// Copies the non-zero bytes of a fixed-width text field, skipping a single
// zero byte, stopping at two zero bytes in a row or at the field's end.
// Returns the number of bytes copied.
std::size_t UnpackTextField(std::string& target, const std::uint8_t* field, std::size_t width);
// Copies bytes up to the first zero byte or the field's end; returns the count.
std::size_t UnpackRawField(std::string& target, const std::uint8_t* field, std::size_t width);
// Zero-fills the field and copies the source into it, cut on a character
// boundary when it is longer. Returns the source's length.
std::size_t PackFixedField(std::uint8_t* target, std::size_t width, std::string_view source);
// The zero-terminated text cut to at most limit bytes, on a character boundary.
std::string TruncatedString(const char* text, std::size_t limit);
// "a" to "z" in upper case; every other byte as it is.
char UpCaseAscii(char c);
// The text with "a" to "z" in upper case, the bytes of double-byte characters
// (by the code page's real lead bytes) left as they are.
std::string UpperCaseAnsi(std::string_view text);

// The path up to and including its last "\" or the drive's ":" (empty when
// it has neither); a "\" inside a double-byte character does not count.
std::string FolderOf(std::string_view path);
// The rest of the path: its last component.
std::string NameOf(std::string_view path);
// The extension of the path's last component, from its last ".", the dot
// included; empty when that component has none.
std::string ExtensionOf(std::string_view path);
// The path without that extension.
std::string WithoutExtension(std::string_view path);
// The path with a "\" appended when it does not end in one (empty stays empty).
std::string WithTrailingBackslash(std::string path);

// Writes the buffer from the start of the file and truncates it there. A
// short write raises EAssertionFailed "File Write Size Error:<code>".
void WriteWholeFile(platform::File& file, const void* buffer, std::size_t size);
// Creates or truncates the file and writes the buffer; raises EInOutError.
void WriteFileByPath(const std::string& fileName, const void* buffer, std::size_t size);
// Told the bytes copied so far after each block written.
using TCopyProgress = std::function<void(std::uint64_t bytesCopied)>;
// Copies in 1024-byte blocks; nothing when the source is missing. A short
// block raises "Error copying file"; any error erases the target first.
// onBlock, when given, hears of every block written (never of an empty source).
void CopyFileBlocks(const std::string& sourceName, const std::string& targetName,
                    const TCopyProgress& onBlock = {});
// The same into a target made for writing, named targetName: a target not
// open raises its error, a missing source is an error too.
void CopyFileBlocksInto(const std::string& sourceName, platform::File& target, const std::string& targetName,
                        const TCopyProgress& onBlock = {});
// A new file at a name that takes no existing entry's place: the path itself
// when no file or folder is there, else the first free "name_n.ext" with n
// from 0 up to lastNumber, the number going before the name's last ".". Each
// name is tried by creating it, so an entry another program makes meanwhile
// is never opened over. Nothing when every number is taken; not open when
// the file cannot be made (error() tells).
struct TNumberedFile {
  std::string name;
  platform::File file;
};
std::optional<TNumberedFile> CreateNumberedFile(const std::string& path, unsigned lastNumber, unsigned access,
                                                unsigned share);

std::string EncodeHexEscapes(std::string_view text);
// Stops at an "=" that two hexadecimal digits do not follow (the rest is dropped).
std::string DecodeHexEscapes(std::string_view text);
// Adds the escaped text as lines of at most 76 characters, each but the last
// ending in "=", never splitting an escape.
void FoldEscapedLine(std::vector<std::string>& lines, std::string_view text);
// The text without the single-byte characters in the set; a lead byte of the
// code page and its trail byte are always copied together.
std::string RemoveCharsInSet(std::string_view text, std::string_view set);

// The local date and time as decimal numbers joined without padding.
std::string MakeTimeStampName();
// "major.minor.release.build" in unpadded hexadecimal; empty without a version.
std::string GetProductVersionText(const std::string& fileName);
// True when the file exists and cannot be opened exclusively for reading and writing.
bool IsFileInUse(const std::string& fileName);
// Result is the path itself, replaced by the name (without folder) of the
// first entry the path names, of any attribute (a short path thus gives its
// long name). False when no entry was found or the path holds a wildcard.
bool GetLongFileName(const std::string& path, std::string& result);

// One search result: the entry's 8.3 path, and its long path when it has a
// separate short name (else empty).
struct TFindRec {
  std::string shortPath;
  std::string longPath;
};

// The application's shared search result table and integer array.
extern std::vector<TFindRec> FindRecTable;
extern std::vector<int> IntegerTable;
