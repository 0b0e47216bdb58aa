#include "VorbisHeaders.h"

#include <vorbis/codec.h>

#include <cstdint>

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

// The comment packet: type 3 and "vorbis", then 32-bit lengths before the
// vendor string and each comment, the comment count, the framing bit.
constexpr std::string_view kCommentHeader("\x03vorbis", 7);
constexpr std::size_t kLengthSize = 4;

// Takes the fields of a comment packet in order; a field past the end makes
// every later one fail.
class CommentPacketReader {
 public:
  explicit CommentPacketReader(std::string_view packet) : rest_(packet) {}
  std::optional<std::uint32_t> Length() {
    const auto bytes = Take(kLengthSize);
    if (!bytes) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = kLengthSize; i > 0; --i) value = (value << 8) | static_cast<unsigned char>((*bytes)[i - 1]);
    return value;
  }
  std::optional<std::string_view> Take(std::size_t count) {
    if (count > rest_.size()) return std::nullopt;
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(count);
    return taken;
  }
  std::size_t Left() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

// The vendor string and comments of a comment packet, by the checks
// libvorbis makes: every length within the packet, the framing bit set.
std::optional<VorbisComments> SplitCommentPacket(std::string_view packet) {
  CommentPacketReader reader(packet);
  if (reader.Take(kCommentHeader.size()) != kCommentHeader) return std::nullopt;
  const auto vendorLength = reader.Length();
  const auto vendor = vendorLength ? reader.Take(*vendorLength) : std::nullopt;
  const auto count = vendor ? reader.Length() : std::nullopt;
  if (!count || *count > reader.Left() / kLengthSize) return std::nullopt;
  VorbisComments comments{*vendor, {}};
  comments.comments.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto length = reader.Length();
    const auto comment = length ? reader.Take(*length) : std::nullopt;
    if (!comment) return std::nullopt;
    comments.comments.push_back(*comment);
  }
  const auto framing = reader.Take(1);
  if (!framing || (static_cast<unsigned char>(framing->front()) & 1) == 0) return std::nullopt;
  return comments;
}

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
  if (headers.packetCount < 2 || !state.accept(headers.packets[0], 0)) return std::nullopt;
  const auto comments = SplitCommentPacket(headers.packets[1]);
  if (!comments) return std::nullopt;
  // libvorbis takes the setup packet only after the comment packet.
  const bool setupRead = headers.packetCount > 2;
  if (setupRead && !(state.accept(headers.packets[1], 1) && state.accept(headers.packets[2], 2))) {
    return std::nullopt;
  }
  return comments;
}

std::string BuildCommentPacket(std::string_view vendor, const std::vector<std::string>& comments) {
  std::string packet(kCommentHeader);
  AppendU32(packet, vendor.size());
  packet += vendor;
  AppendU32(packet, comments.size());
  for (const std::string& comment : comments) {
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
