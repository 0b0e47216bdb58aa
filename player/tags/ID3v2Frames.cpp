#include "player/tags/ID3v2Frames.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <zlib.h>

#include "platform/CodePage.h"
#include "platform/Utf16.h"
#include "player/tags/Genres.h"
#include "player/tags/TagText.h"

namespace id3v2 {
namespace {

// Tag header layout.
constexpr std::size_t kVersionOffset = 3;
constexpr std::size_t kRevisionOffset = 4;
constexpr std::size_t kFlagsOffset = 5;
constexpr std::size_t kSizeOffset = 6;
constexpr std::string_view kMarker = "ID3";

// Frame headers: v2.2 "id(3) size(3)"; v2.3/v2.4 "id(4) size(4) flags(2)".
constexpr std::size_t kV22FrameHeader = 6;
constexpr std::size_t kV23FrameHeader = 10;

// v2.3 frame flags.
constexpr std::uint16_t kV23Compressed = 0x0080;
constexpr std::uint16_t kV23Encrypted = 0x0040;
constexpr std::uint16_t kV23Grouped = 0x0020;
// v2.4 frame flags.
constexpr std::uint16_t kV24StatusFlags = 0x7000;
constexpr std::uint16_t kV24Grouped = 0x0040;
constexpr std::uint16_t kV24Compressed = 0x0008;
constexpr std::uint16_t kV24Encrypted = 0x0004;
constexpr std::uint16_t kV24Unsync = 0x0002;
constexpr std::uint16_t kV24DataLength = 0x0001;
constexpr std::size_t kDataLengthSize = 4;
// A v2.3 compressed frame states its inflated size in 4 bytes before the data.
constexpr std::size_t kV23InflatedSizeSize = 4;
// A frame inflating to more than this is taken as damaged.
constexpr std::uint64_t kMaxInflatedBytes = 64 * 1024 * 1024;
// No deflate stream inflates to more than this many times its own size.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

constexpr std::uint8_t kLatin1 = 0;
constexpr std::uint8_t kUtf16Bom = 1;
constexpr std::uint8_t kUtf16Be = 2;
constexpr std::uint8_t kUtf8 = 3;

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::uint32_t ReadBigEndian(const std::uint8_t* p, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
  return value;
}

void AppendBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// Undoes unsynchronisation: every FF 00 pair stands for FF.
std::string Resynchronise(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (static_cast<unsigned char>(bytes[i]) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) {
      ++i;
    }
  }
  return out;
}

bool IsFrameIdChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsValidV23Id(std::string_view id) {
  return id.size() == 4 && std::all_of(id.begin(), id.end(), IsFrameIdChar);
}

// Where the frames begin: after the header and an extended header.
std::size_t FramesStart(std::string_view tag, const TagHeader& header) {
  if ((header.flags & kFlagExtendedHeader) == 0) return kHeaderSize;
  if (tag.size() < kHeaderSize + 4) return tag.size();
  const std::uint8_t* size = Bytes(tag) + kHeaderSize;
  // v2.3 counts the extended header without its size field, v2.4 with it.
  const std::uint64_t length =
      header.version == 3 ? 4ull + ReadBigEndian(size, 4) : ReadSyncsafe(size);
  return static_cast<std::size_t>(std::min<std::uint64_t>(kHeaderSize + length, tag.size()));
}

// How a tag states its frame sizes.
enum class SizeForm { kV22, kPlain, kSyncsafe };

std::uint64_t FrameSize(const std::uint8_t* sizeBytes, SizeForm form) {
  if (form == SizeForm::kV22) return ReadBigEndian(sizeBytes, 3);
  if (form == SizeForm::kPlain) return ReadBigEndian(sizeBytes, 4);
  return ReadSyncsafe(sizeBytes);
}

// Whether v2.4 frame sizes read in this form lead from frame to frame: each
// frame ends where another frame's id begins, at padding or at the tag's end.
bool SizesLand(std::string_view tag, std::size_t position, SizeForm form) {
  while (position < tag.size() && tag[position] != '\0') {
    if (tag.size() - position < kV23FrameHeader || !IsValidV23Id(tag.substr(position, 4))) return false;
    const std::uint64_t size = FrameSize(Bytes(tag) + position + 4, form);
    if (size > tag.size() - position - kV23FrameHeader) return false;
    position += kV23FrameHeader + static_cast<std::size_t>(size);
  }
  return true;
}

// A v2.4 tag states syncsafe frame sizes; some writers put plain 32-bit
// numbers there instead, which only a walk over the frames tells apart.
SizeForm SizeFormOf(std::string_view tag, std::size_t framesStart, std::uint8_t version) {
  if (version == 2) return SizeForm::kV22;
  if (version == 3) return SizeForm::kPlain;
  const bool plain = !SizesLand(tag, framesStart, SizeForm::kSyncsafe) &&
                     SizesLand(tag, framesStart, SizeForm::kPlain);
  return plain ? SizeForm::kPlain : SizeForm::kSyncsafe;
}

// The zlib stream inflated, when it ends within the stated size.
std::optional<std::string> Inflate(std::string_view compressed, std::uint64_t statedSize) {
  if (statedSize > kMaxInflatedBytes) return std::nullopt;
  const std::uint64_t room = std::min<std::uint64_t>(statedSize, kMaxDeflateRatio * compressed.size());
  std::string out(static_cast<std::size_t>(room), '\0');
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  out.resize(out.size() - stream.avail_out);
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return units;
}

bool IsWideEncoding(std::uint8_t encoding) {
  return encoding == kUtf16Bom || encoding == kUtf16Be;
}

bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// UTF-16LE with byte-order mark, the form ID3v2.3 knows.
std::string Utf16WithBom(std::u16string_view units) {
  std::string out = "\xFF\xFE";
  for (const char16_t unit : units) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
  }
  return out;
}

std::string EncodeUtf16(std::string_view ansi) {
  return Utf16WithBom(platform::codepage::toUtf16(ansi));
}

// UTF-8 as UTF-16 units; a malformed sequence stands as U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length =
        lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    char32_t point = length == 1 ? lead : 0xFFFD;
    std::size_t used = 1;
    if (length > 1 && length <= utf8.size() - i) {
      char32_t value = lead & (0x7F >> length);
      bool whole = true;
      for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + k]);
        whole = whole && (next & 0xC0) == 0x80;
        value = (value << 6) | (next & 0x3F);
      }
      if (whole && value >= kSmallest[length] && value <= 0x10FFFF && !platform::utf16::isSurrogate(value)) {
        point = value;
        used = length;
      }
    }
    i += used;
    platform::utf16::append(out, point);
  }
  return out;
}

std::string_view EncodingAndRest(std::string_view content, std::uint8_t& encoding) {
  encoding = content.empty() ? kLatin1 : static_cast<std::uint8_t>(content.front());
  if (encoding > kUtf8) encoding = kLatin1;
  return content.empty() ? content : content.substr(1);
}

// ID3v2.2 frames that have an ID3v2.3 counterpart with the same layout.
struct IdPair {
  std::string_view v22;
  std::string_view v23;
};
constexpr std::array<IdPair, 60> kV22ToV23 = {{
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
    {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"IPL", "IPLS"}, {"MCI", "MCDI"}, {"MLL", "MLLT"},
    {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"},
    {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"},
    {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
    {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TSI", "TSIZ"},
    {"TSS", "TSSE"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
    {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
    {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
}};

// Frames that ID3v2.4 brought and ID3v2.3 lacks.
constexpr std::array<std::string_view, 18> kV24Only = {
    "ASPI", "EQU2", "RVA2", "SEEK", "SIGN", "TDEN", "TDOR", "TDRC", "TDRL",
    "TDTG", "TIPL", "TMCL", "TMOO", "TPRO", "TSOA", "TSOP", "TSOT", "TSST",
};

std::optional<std::string_view> V23IdOf(std::string_view v22Id) {
  for (const IdPair& pair : kV22ToV23) {
    if (pair.v22 == v22Id) return pair.v23;
  }
  return std::nullopt;
}

// ID3v2.2 "PIC": encoding, 3-letter image format, picture type, description,
// data; ID3v2.3 "APIC" names the format by MIME type instead.
std::optional<std::string> ConvertPicture(std::string_view content) {
  if (content.size() < 5) return std::nullopt;
  const std::string_view format = content.substr(1, 3);
  std::string mime = "image/";
  if (format == "JPG") {
    mime += "jpeg";
  } else {
    for (const char c : format) mime.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  }
  std::string out(1, content[0]);
  out += mime;
  out.push_back('\0');
  out += content.substr(4);
  return out;
}

// Content whose encoding ID3v2.3 lacks (UTF-16BE, UTF-8) with its strings as
// UTF-16 with a byte-order mark: after the encoding byte, head bytes as they
// are, then up to stringCount strings, then the rest as it is.
std::string ContentAsUtf16(std::string_view content, std::size_t head, std::size_t stringCount) {
  std::uint8_t encoding = kLatin1;
  std::string_view rest = EncodingAndRest(content, encoding);
  if ((encoding != kUtf16Be && encoding != kUtf8) || rest.size() < head) return std::string(content);
  std::string out(1, static_cast<char>(kUtf16Bom));
  out += rest.substr(0, head);
  rest.remove_prefix(head);
  for (std::size_t i = 0; i < stringCount && !rest.empty(); ++i) {
    const std::size_t before = rest.size();
    const std::string_view text = TakeEncodedString(encoding, rest);
    out += encoding == kUtf8 ? Utf16WithBom(Utf8ToUtf16(text)) : "\xFE\xFF" + std::string(text);
    if (text.size() < before) out += std::string(2, '\0');  // it had its terminator
  }
  return out + std::string(rest);
}

// A v2.4 frame's content in an encoding ID3v2.3 knows: text frames, comments,
// lyrics, link and picture descriptions are converted; other frames stay as
// they are.
std::string InV23Encoding(std::string_view id, std::string_view content) {
  constexpr std::size_t kAll = std::string_view::npos;
  constexpr std::size_t kLanguageSize = 3;
  if (id.front() == 'T') return ContentAsUtf16(content, 0, kAll);
  if (id == "COMM" || id == "USLT") return ContentAsUtf16(content, kLanguageSize, kAll);
  // The address after the description is ISO-8859-1 in every version.
  if (id == "WXXX") return ContentAsUtf16(content, 0, 1);
  if (id == "APIC") {
    // The MIME type (ISO-8859-1) and the picture type precede the description.
    const std::size_t mimeEnd = content.find('\0', 1);
    if (mimeEnd == std::string_view::npos) return std::string(content);
    return ContentAsUtf16(content, mimeEnd + 1, 1);
  }
  return std::string(content);
}

// v2.4 status flags move one bit up in v2.3; format flags keep only grouping.
std::uint16_t V24ToV23Flags(std::uint16_t flags) {
  const std::uint16_t status = static_cast<std::uint16_t>((flags & kV24StatusFlags) << 1);
  return static_cast<std::uint16_t>(status | ((flags & kV24Grouped) ? kV23Grouped : 0));
}

}  // namespace

std::uint32_t ReadSyncsafe(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0] & 0x7F) << 21) | ((p[1] & 0x7F) << 14) |
         ((p[2] & 0x7F) << 7) | (p[3] & 0x7F);
}

void WriteSyncsafe(std::uint8_t* p, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  }
}

TagHeader ParseHeader(std::string_view head, std::uint64_t fileSize) {
  TagHeader header;
  if (head.size() < kHeaderSize || head.substr(0, kMarker.size()) != kMarker) return header;
  const std::uint8_t* p = Bytes(head);
  header.hasMarker = true;
  header.version = p[kVersionOffset];
  header.revision = p[kRevisionOffset];
  header.flags = p[kFlagsOffset];
  const std::uint64_t size = ReadSyncsafe(p + kSizeOffset) +
                             ((header.flags & kFlagFooter) ? kHeaderSize + kFooterSize : kHeaderSize);
  header.tagSize = size > fileSize ? 0 : size;
  return header;
}

bool HasFrames(const TagHeader& header) {
  // A v2.2 tag flagged as compressed has no defined compression: it is ignored.
  const bool v22Compressed = header.version == 2 && (header.flags & kFlagExtendedHeader);
  return header.hasMarker && header.version >= 2 && header.version <= 4 && header.tagSize > 0 &&
         !v22Compressed;
}

void ScanFrames(std::string_view tag, const TagHeader& header,
                const std::function<void(const RawFrame&)>& onFrame) {
  if (!HasFrames(header)) return;
  std::uint64_t end = header.tagSize - ((header.flags & kFlagFooter) ? kFooterSize : 0);
  tag = tag.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(end, tag.size())));
  // v2.2 and v2.3 unsynchronise the whole tag; v2.4 flags each frame instead.
  std::string resynchronised;
  if ((header.flags & kFlagUnsync) && header.version < 4) {
    resynchronised = Resynchronise(tag);
    tag = resynchronised;
  }
  const std::size_t idLength = header.version == 2 ? 3 : 4;
  const std::size_t frameHeader = header.version == 2 ? kV22FrameHeader : kV23FrameHeader;
  std::size_t position = FramesStart(tag, header);
  const SizeForm sizeForm = SizeFormOf(tag, position, header.version);
  while (tag.size() - position >= frameHeader) {
    const std::string_view id = tag.substr(position, idLength);
    if (id.front() < 'A' || id.front() > 'Z') break;  // padding
    const std::uint8_t* p = Bytes(tag) + position + idLength;
    const std::uint64_t size = FrameSize(p, sizeForm);
    const std::size_t contentStart = position + frameHeader;
    if (size > tag.size() - contentStart) break;
    RawFrame frame;
    frame.id = id;
    frame.flags = header.version == 2 ? 0 : static_cast<std::uint16_t>(ReadBigEndian(p + 4, 2));
    frame.content = tag.substr(contentStart, static_cast<std::size_t>(size));
    onFrame(frame);
    position = contentStart + static_cast<std::size_t>(size);
  }
}

std::optional<std::string> PlainContent(const RawFrame& frame, const TagHeader& header) {
  std::string_view content = frame.content;
  if (header.version == 3) {
    if (frame.flags & kV23Encrypted) return std::nullopt;
    std::uint64_t inflatedSize = 0;
    const bool compressed = frame.flags & kV23Compressed;
    if (compressed) {
      if (content.size() < kV23InflatedSizeSize) return std::nullopt;
      inflatedSize = ReadBigEndian(Bytes(content), kV23InflatedSizeSize);
      content.remove_prefix(kV23InflatedSizeSize);
    }
    if (frame.flags & kV23Grouped) content.remove_prefix(std::min<std::size_t>(1, content.size()));
    return compressed ? Inflate(content, inflatedSize) : std::string(content);
  }
  if (header.version == 4) {
    if (frame.flags & kV24Encrypted) return std::nullopt;
    if (frame.flags & kV24Grouped) content.remove_prefix(std::min<std::size_t>(1, content.size()));
    std::optional<std::uint64_t> dataLength;
    if (frame.flags & kV24DataLength) {
      if (content.size() < kDataLengthSize) return std::nullopt;
      dataLength = ReadSyncsafe(Bytes(content));
      content.remove_prefix(kDataLengthSize);
    }
    const bool unsync = (frame.flags & kV24Unsync) || (header.flags & kFlagUnsync);
    std::string plain = unsync ? Resynchronise(content) : std::string(content);
    if ((frame.flags & kV24Compressed) == 0) return plain;
    // Only the data length bounds what a compressed frame inflates to.
    return dataLength ? Inflate(plain, *dataLength) : std::nullopt;
  }
  return std::string(content);
}

std::string_view TakeEncodedString(std::uint8_t encoding, std::string_view& rest) {
  std::size_t stop = std::string_view::npos;
  std::size_t terminator = 1;
  if (IsWideEncoding(encoding)) {
    terminator = 2;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
      if (rest[i] == 0 && rest[i + 1] == 0) {
        stop = i;
        break;
      }
    }
  } else {
    stop = rest.find('\0');
  }
  const std::string_view first = rest.substr(0, stop);
  rest = stop == std::string_view::npos ? std::string_view{} : rest.substr(stop + terminator);
  return first;
}

std::string DecodeString(std::uint8_t encoding, std::string_view bytes) {
  switch (encoding) {
    case kUtf8:
      return platform::codepage::fromUtf8(bytes);
    case kUtf16Be:
      return platform::codepage::fromUtf16(Utf16Units(bytes, true));
    case kUtf16Bom: {
      const std::string_view bom = bytes.substr(0, 2);
      // Text without a byte-order mark has no known order: it reads as empty.
      if (bom != "\xFF\xFE" && bom != "\xFE\xFF") return {};
      return platform::codepage::fromUtf16(Utf16Units(bytes.substr(2), bom == "\xFE\xFF"));
    }
    default:
      return std::string(bytes);
  }
}

std::string TextFrameValue(std::string_view content) {
  std::uint8_t encoding = kLatin1;
  std::string_view rest = EncodingAndRest(content, encoding);
  const std::string_view first = TakeEncodedString(encoding, rest);
  return std::string(TrimTagText(DecodeString(encoding, first)));
}

std::string CommentFrameValue(std::string_view content) {
  std::uint8_t encoding = kLatin1;
  std::string_view rest = EncodingAndRest(content, encoding);
  constexpr std::size_t kLanguageSize = 3;
  if (rest.size() < kLanguageSize) return {};
  rest.remove_prefix(kLanguageSize);
  TakeEncodedString(encoding, rest);  // the description
  const std::string_view text = TakeEncodedString(encoding, rest);
  return std::string(TrimTagText(DecodeString(encoding, text)));
}

std::string LinkFrameValue(std::string_view content) {
  std::uint8_t encoding = kLatin1;
  std::string_view rest = EncodingAndRest(content, encoding);
  TakeEncodedString(encoding, rest);  // the description
  // The address itself is always ISO-8859-1.
  return std::string(TrimTagText(UpToNul(rest)));
}

std::string GenreFromContentType(std::string_view text) {
  text = TrimTagText(text);
  std::optional<unsigned> firstReference;
  while (text.size() > 2 && text.front() == '(' && text[1] != '(') {
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos) break;
    unsigned number = 0;
    const char* digits = text.data() + 1;
    const auto [stop, error] = std::from_chars(digits, text.data() + close, number);
    if (error != std::errc{} || stop != text.data() + close) break;
    if (!firstReference) firstReference = number;
    text.remove_prefix(close + 1);
  }
  // "((" starts a text that begins with "(".
  if (text.substr(0, 2) == "((") text.remove_prefix(1);
  text = TrimTagText(text);
  if (text.empty() && firstReference && *firstReference < kGenreCount) {
    return std::string(GenreName(*firstReference));
  }
  return std::string(text);
}

std::string EncodeTextContent(std::string_view text) {
  const std::string value = platform::codepage::cut(text, kMaxValueBytes);
  if (IsPlainAscii(value)) return std::string(1, static_cast<char>(kLatin1)) + value;
  return std::string(1, static_cast<char>(kUtf16Bom)) + EncodeUtf16(value);
}

std::string EncodeCommentContent(std::string_view comment) {
  const std::string value = platform::codepage::cut(comment, kMaxValueBytes);
  if (IsPlainAscii(value)) {
    return std::string(1, static_cast<char>(kLatin1)) + "eng" + std::string(1, '\0') + value;
  }
  // An empty description, then the text, each with its byte-order mark.
  return std::string(1, static_cast<char>(kUtf16Bom)) + "eng" + EncodeUtf16("") +
         std::string(2, '\0') + EncodeUtf16(value);
}

std::string EncodeLinkContent(std::string_view link) {
  return std::string(2, '\0') + platform::codepage::cut(link, kMaxValueBytes);
}

std::string MakeV23Header(std::uint32_t bodySize) {
  std::string header(kHeaderSize, '\0');
  header.replace(0, kMarker.size(), kMarker);
  header[kVersionOffset] = 3;
  WriteSyncsafe(reinterpret_cast<std::uint8_t*>(header.data()) + kSizeOffset, bodySize);
  return header;
}

std::string MakeV23Frame(std::string_view id, std::string_view content, std::uint16_t flags) {
  std::string frame(id);
  AppendBigEndian32(frame, static_cast<std::uint32_t>(content.size()));
  frame.push_back(static_cast<char>(flags >> 8));
  frame.push_back(static_cast<char>(flags & 0xFF));
  frame += content;
  return frame;
}

std::optional<std::string> ConvertToV23(const RawFrame& frame, const TagHeader& header) {
  if (header.version == 3) {
    if (!IsValidV23Id(frame.id)) return std::nullopt;
    return MakeV23Frame(frame.id, frame.content, frame.flags);
  }
  if (header.version == 2) {
    if (frame.id == "PIC") {
      auto picture = ConvertPicture(frame.content);
      return picture ? std::optional(MakeV23Frame("APIC", *picture)) : std::nullopt;
    }
    const auto id = V23IdOf(frame.id);
    return id ? std::optional(MakeV23Frame(*id, frame.content)) : std::nullopt;
  }
  if (!IsValidV23Id(frame.id) ||
      std::find(kV24Only.begin(), kV24Only.end(), frame.id) != kV24Only.end()) {
    return std::nullopt;
  }
  // Encrypted frames and frames that do not inflate cannot be carried over;
  // the rest loses its compression, data length and unsynchronisation, and
  // keeps its group byte.
  auto content = PlainContent(frame, header);
  if (!content) return std::nullopt;
  *content = InV23Encoding(frame.id, *content);
  if (frame.flags & kV24Grouped) content->insert(0, 1, frame.content.empty() ? '\0' : frame.content[0]);
  return MakeV23Frame(frame.id, *content, V24ToV23Flags(frame.flags));
}

}  // namespace id3v2
