#pragma once
// The three header packets that open an Ogg Vorbis stream (identification,
// comments, setup): collected from the first pages of a file, checked by
// libvorbis, and written again with a new comment packet.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "OggPages.h"

enum class HeaderPackets { ThroughComments = 2, All = 3 };

struct VorbisHeaders {
  long serial = 0;
  std::array<std::string, 3> packets;  // identification, comments, setup
  std::size_t packetCount = 0;         // those read
  long pageCount = 0;                  // the pages that carried them
};

struct VorbisComments {
  std::string vendor;
  std::vector<std::string> comments;  // UTF-8, as stored
};

// Reads the first pages of the file up to the end of the comment packet (a
// reader needs no more) or of the setup packet (a writer replaces them all).
// Nothing when the file does not open with a stream whose header packets lie
// on pages of their own, without damage between them, and, for all three,
// end a page.
std::optional<VorbisHeaders> ReadVorbisHeaders(OggPageReader& reader, HeaderPackets wanted);
// The comments of the headers, when libvorbis accepts every packet read.
std::optional<VorbisComments> ParseVorbisComments(const VorbisHeaders& headers);
// The comment packet holding the vendor string and the comments.
std::string BuildCommentPacket(const VorbisComments& comments);
// Writes the headers as new pages (identification alone on the first, the
// other two from a fresh page on, the last page ending with them). Returns the
// number of pages written, or nothing on a write error.
std::optional<long> WriteVorbisHeaders(OggPageWriter& writer, const VorbisHeaders& headers);
