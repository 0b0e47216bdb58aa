#pragma once
// The frame layer of ID3v2 tags: the tag header, the frame scan of versions
// 2.2, 2.3 and 2.4, the text encodings, and the ID3v2.3 frames the writer
// produces or carries over from an older tag. Every size comes from hostile
// input: nothing is read outside the bytes given.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace id3v2 {

// The tag header, the first 10 bytes of the file.
inline constexpr std::size_t kHeaderSize = 10;
inline constexpr std::size_t kFooterSize = 10;
inline constexpr std::uint8_t kFlagUnsync = 0x80;
inline constexpr std::uint8_t kFlagExtendedHeader = 0x40;  // v2.2: compression
inline constexpr std::uint8_t kFlagFooter = 0x10;

struct TagHeader {
  bool hasMarker = false;    // starts with "ID3"
  std::uint8_t version = 0;  // major version: 2, 3 or 4 are known
  std::uint8_t revision = 0;
  std::uint8_t flags = 0;
  // The whole tag with header (and footer); 0 when it exceeds the file.
  std::uint64_t tagSize = 0;
};

// The header of a file whose first bytes (at least 10) and size are given.
TagHeader ParseHeader(std::string_view head, std::uint64_t fileSize);
bool HasFrames(const TagHeader& header);

// One frame as stored: its id (3 characters in v2.2, else 4), flags (0 in
// v2.2) and content. Content is resynchronised already when the whole tag is.
struct RawFrame {
  std::string_view id;
  std::uint16_t flags = 0;
  std::string_view content;
};

// Calls onFrame for each frame of the tag bytes (the tag from its header on,
// possibly cut short by the file's end). The scan ends at padding, at a frame
// that runs past the tag, or at the tag's end. A v2.4 tag whose syncsafe
// frame sizes do not lead from frame to frame, while plain 32-bit ones do,
// is read with plain sizes.
void ScanFrames(std::string_view tag, const TagHeader& header,
                const std::function<void(const RawFrame&)>& onFrame);

// The frame's content without its format extras (group byte, data length,
// unsynchronisation), a compressed frame inflated within the size it states;
// nothing for an encrypted frame or one that does not inflate.
std::optional<std::string> PlainContent(const RawFrame& frame, const TagHeader& header);

// Text encodings: 0 ISO-8859-1 (taken as the system code page's bytes, as
// the players' files are), 1 UTF-16 with byte-order mark, 2 UTF-16BE, 3 UTF-8.
// Splits off the first string of encoded text at its terminator.
std::string_view TakeEncodedString(std::uint8_t encoding, std::string_view& rest);
// Decodes one string into the system code page.
std::string DecodeString(std::uint8_t encoding, std::string_view bytes);
// The first string of a text frame's content, in the code page, trimmed.
std::string TextFrameValue(std::string_view content);
// The text of a comment frame (after encoding, language and description).
std::string CommentFrameValue(std::string_view content);
// The address of a user link frame (after encoding and description).
std::string LinkFrameValue(std::string_view content);
// The genre of a content-type frame's text: leading "(n)" references go;
// when nothing else is left the first reference's table name stands.
std::string GenreFromContentType(std::string_view text);

// Content of text written by the writer: encoding 0 when the text is plain
// ASCII, else UTF-16 with a byte-order mark through the code page. A value is
// cut to kMaxValueBytes first.
inline constexpr std::size_t kMaxValueBytes = 64 * 1024;
std::string EncodeTextContent(std::string_view text);
std::string EncodeCommentContent(std::string_view comment);
std::string EncodeLinkContent(std::string_view link);

// The header of an ID3v2.3 tag whose frames and padding take bodySize bytes
// (at most kMaxSyncsafe).
std::string MakeV23Header(std::uint32_t bodySize);
// One ID3v2.3 frame with a 10-byte header.
std::string MakeV23Frame(std::string_view id, std::string_view content, std::uint16_t flags = 0);
// The frame as an ID3v2.3 frame, for a writer that keeps what it does not
// write; nothing when the frame cannot be carried into a v2.3 tag. UTF-8 and
// UTF-16BE text of a v2.4 frame becomes UTF-16 with a byte-order mark.
std::optional<std::string> ConvertToV23(const RawFrame& frame, const TagHeader& header);

// Syncsafe integers: four 7-bit bytes, high first.
std::uint32_t ReadSyncsafe(const std::uint8_t* p);
void WriteSyncsafe(std::uint8_t* p, std::uint32_t value);
inline constexpr std::uint32_t kMaxSyncsafe = 0x0FFFFFFF;

}  // namespace id3v2
