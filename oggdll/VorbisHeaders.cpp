#include "VorbisHeaders.h"

#include <vorbis/codec.h>

namespace {

// Headers larger than this (pictures in the comments and all) are refused.
constexpr std::uint64_t kMaxHeaderBytes = 64 * 1024 * 1024;

// A header packet as libogg and libvorbis take it (they do not change its bytes).
ogg_packet Packet(const std::string& bytes, long number) {
  ogg_packet packet{};
  packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  packet.bytes = static_cast<long>(bytes.size());
  packet.b_o_s = number == 0;
  packet.packetno = number;
  return packet;
}

class OggStream {
 public:
  explicit OggStream(long serial) { ogg_stream_init(&state_, static_cast<int>(serial)); }
  ~OggStream() { ogg_stream_clear(&state_); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;
  ogg_stream_state* get() { return &state_; }
  // Whether segments of a packet not yet taken out remain.
  bool hasPendingData() const { return state_.lacing_returned < state_.lacing_fill; }

 private:
  ogg_stream_state state_{};
};

class VorbisHeaderState {
 public:
  VorbisHeaderState() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~VorbisHeaderState() {
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  VorbisHeaderState(const VorbisHeaderState&) = delete;
  VorbisHeaderState& operator=(const VorbisHeaderState&) = delete;

  bool accept(const std::string& bytes, long number) {
    ogg_packet packet = Packet(bytes, number);
    return vorbis_synthesis_headerin(&info_, &comment_, &packet) == 0;
  }
  const vorbis_comment& comment() const { return comment_; }

 private:
  vorbis_info info_{};
  vorbis_comment comment_{};
};

void AppendU32(std::string& out, std::size_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Flushes every page the stream holds; false on a write error.
bool FlushPages(OggPageWriter& writer, OggStream& stream, long& pages) {
  ogg_page page{};
  while (ogg_stream_flush(stream.get(), &page) != 0) {
    if (!writer.write(page)) return false;
    ++pages;
  }
  return true;
}

}  // namespace

std::optional<VorbisHeaders> ReadVorbisHeaders(OggPageReader& reader, HeaderPackets wanted) {
  const auto count = static_cast<std::size_t>(wanted);
  VorbisHeaders headers;
  std::optional<OggStream> stream;
  ogg_page page{};
  std::string_view junk;
  std::size_t& taken = headers.packetCount;
  while (taken < count) {
    if (reader.next(page, junk) != OggPageReader::Next::Page || reader.consumed() > kMaxHeaderBytes) {
      return std::nullopt;
    }
    if (!stream) {
      if (!ogg_page_bos(&page)) return std::nullopt;
      headers.serial = ogg_page_serialno(&page);
      stream.emplace(headers.serial);
    }
    if (ogg_page_serialno(&page) != headers.serial || ogg_stream_pagein(stream->get(), &page) != 0) {
      return std::nullopt;
    }
    ++headers.pageCount;
    ogg_packet packet{};
    int result = 0;
    while (taken < count && (result = ogg_stream_packetout(stream->get(), &packet)) == 1) {
      headers.packets[taken++].assign(reinterpret_cast<const char*>(packet.packet),
                                      static_cast<std::size_t>(packet.bytes));
    }
    if (result < 0) return std::nullopt;
  }
  // Audio must begin on a page of its own, so the header pages can be replaced.
  if (wanted == HeaderPackets::All && stream->hasPendingData()) return std::nullopt;
  return headers;
}

std::optional<VorbisComments> ParseVorbisComments(const VorbisHeaders& headers) {
  VorbisHeaderState state;
  for (std::size_t i = 0; i < headers.packetCount; ++i) {
    if (!state.accept(headers.packets[i], static_cast<long>(i))) return std::nullopt;
  }
  const vorbis_comment& parsed = state.comment();
  VorbisComments comments;
  if (parsed.vendor != nullptr) comments.vendor = parsed.vendor;
  for (int i = 0; i < parsed.comments; ++i) {
    comments.comments.emplace_back(parsed.user_comments[i], static_cast<std::size_t>(parsed.comment_lengths[i]));
  }
  return comments;
}

std::string BuildCommentPacket(const VorbisComments& comments) {
  std::string packet("\x03vorbis", 7);
  AppendU32(packet, comments.vendor.size());
  packet += comments.vendor;
  AppendU32(packet, comments.comments.size());
  for (const std::string& comment : comments.comments) {
    AppendU32(packet, comment.size());
    packet += comment;
  }
  packet += '\x01';  // the framing bit
  return packet;
}

std::optional<long> WriteVorbisHeaders(OggPageWriter& writer, const VorbisHeaders& headers) {
  OggStream stream(headers.serial);
  long pages = 0;
  for (std::size_t i = 0; i < headers.packets.size(); ++i) {
    ogg_packet packet = Packet(headers.packets[i], static_cast<long>(i));
    if (ogg_stream_packetin(stream.get(), &packet) != 0) return std::nullopt;
    // The identification packet stands alone on the first page.
    if (i == 0 && !FlushPages(writer, stream, pages)) return std::nullopt;
  }
  if (!FlushPages(writer, stream, pages)) return std::nullopt;
  return pages;
}
