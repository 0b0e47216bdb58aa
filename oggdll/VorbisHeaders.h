#pragma once
// The three header packets that open an Ogg Vorbis stream (identification,
// comments, setup): collected from the first pages of a file, checked by
// libvorbis, and written again with a new comment packet.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "OggPages.h"

struct VorbisHeaders {
  long serial = 0;
  std::array<std::string, 3> packets;  // identification, comments, setup
  long pageCount = 0;                  // the pages that carried them
};

struct VorbisComments {
  std::string vendor;
  std::vector<std::string> comments;  // UTF-8, as stored
};

// Reads the first pages of the file up to the end of the setup packet. Nothing
// when the file does not open with a Vorbis stream whose headers end a page,
// on pages of its own, without damage between them.
std::optional<VorbisHeaders> ReadVorbisHeaders(OggPageReader& reader);
// The comments of the headers, when libvorbis accepts all three packets.
std::optional<VorbisComments> ParseVorbisComments(const VorbisHeaders& headers);
// The comment packet holding the vendor string and the comments.
std::string BuildCommentPacket(const VorbisComments& comments);
// Writes the headers as new pages (identification alone on the first, the
// other two from a fresh page on, the last page ending with them). Returns the
// number of pages written, or nothing on a write error.
std::optional<long> WriteVorbisHeaders(OggPageWriter& writer, const VorbisHeaders& headers);
