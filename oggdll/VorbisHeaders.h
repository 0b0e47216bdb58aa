#pragma once
// The three header packets that open an Ogg Vorbis stream (identification,
// comments, setup): collected from the first pages of a file, checked by
// libvorbis, and written again with a new comment packet.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OggPages.h"

enum class HeaderPackets { ThroughComments = 2, All = 3 };

struct VorbisHeaders {
  long serial = 0;
  std::array<std::string, 3> packets;  // identification, comments, setup
  std::size_t packetCount = 0;         // those read
  long pageCount = 0;                  // the pages that carried them
};

// The comment packet's strings, as views into the packet (UTF-8, as stored).
struct VorbisComments {
  std::string_view vendor;
  std::vector<std::string_view> comments;
};

// Reads the first pages of the file up to the end of the comment packet (a
// reader needs no more) or of the setup packet (a writer replaces them all).
// Nothing when the file does not open with a stream whose header packets lie
// on pages of their own, without damage between them, and, for all three,
// end a page.
std::optional<VorbisHeaders> ReadVorbisHeaders(OggPageReader& reader, HeaderPackets wanted);
// The comments of the headers (views into them), when libvorbis accepts the
// identification packet and, for a writer, the setup packet, and the comment
// packet's lengths stay within it and its framing bit is set. A reader's
// comments are split here alone, without a copy of each.
std::optional<VorbisComments> ParseVorbisComments(const VorbisHeaders& headers);
// The comment packet holding the vendor string and the comments.
std::string BuildCommentPacket(std::string_view vendor, const std::vector<std::string>& comments);
// Writes the headers as new pages (identification alone on the first, the
// other two from a fresh page on, the last page ending with them). Returns the
// number of pages written, or nothing on a write error.
std::optional<long> WriteVorbisHeaders(OggPageWriter& writer, const VorbisHeaders& headers);
