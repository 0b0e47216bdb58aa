/*
 * Decodes BMP bytes into a Bitmap and encodes a Bitmap as a 1-bit BMP. readLayout does every check
 * first: the signature, the picture header in either the 12-byte core form or a 40- to 124-byte
 * info form, the size and depth limits, the pixel offset and row stride against the byte count,
 * the masks and the palette. Only a Layout that passes all of them reaches the row decoders, which
 * then index the bytes directly. Rows map bottom-up or top-down into the Bitmap. loadBmp caps the
 * file size before reading; saveMonochromeBmp writes what encodeMonochromeBmp builds.
 */
#include "platform/Bmp.h"

#include <bit>

#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace platform {

namespace {

// BITMAPFILEHEADER.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kFileTypeOffset = 0;  // "BM"
constexpr std::size_t kFileSizeOffset = 2;
constexpr std::size_t kPixelOffsetOffset = 10;

// The picture header that follows, as offsets from its start. The old OS/2
// form (BITMAPCOREHEADER, 12 bytes) has 16-bit sizes and 3-byte palette
// entries; BITMAPINFOHEADER (40 bytes) and its longer versions 32-bit sizes,
// 4-byte palette entries and, from 52 bytes on, the bit-field masks inline.
constexpr std::size_t kInfoSizeOffset = 0;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kCoreWidthOffset = 4;   // u16
constexpr std::size_t kCoreHeightOffset = 6;  // u16
constexpr std::size_t kCorePlanesOffset = 8;
constexpr std::size_t kCoreBitCountOffset = 10;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kInfoWidthOffset = 4;   // i32
constexpr std::size_t kInfoHeightOffset = 8;  // i32, negative for top-down rows
constexpr std::size_t kInfoPlanesOffset = 12;
constexpr std::size_t kInfoBitCountOffset = 14;
constexpr std::size_t kInfoCompressionOffset = 16;
constexpr std::size_t kInfoImageSizeOffset = 20;
constexpr std::size_t kInfoColoursUsedOffset = 32;
constexpr std::size_t kInfoMasksOffset = 40;  // red, green, blue u32
constexpr std::size_t kMasksSize = 12;
constexpr std::size_t kV2HeaderSize = 52;   // masks inline
constexpr std::size_t kV3HeaderSize = 56;   // and an alpha mask
constexpr std::size_t kV4HeaderSize = 108;  // and colour space fields
constexpr std::size_t kV5HeaderSize = 124;  // and a colour profile

constexpr std::uint32_t kCompressionNone = 0;       // BI_RGB
constexpr std::uint32_t kCompressionBitFields = 3;  // BI_BITFIELDS

// One component of a direct pixel: mask selects its bits, shift moves them down to bit 0, and
// maximum is used to scale the value to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t maximum = 0;  // mask >> shift
};

// Where and how the pixels lie, from headers that passed every check.
struct Layout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  // Bytes per stored row, padded up to a multiple of 4.
  std::size_t stride = 0;
  // Taken from the file header; readLayout checks that every row fits between here and the end of
  // the bytes.
  std::size_t pixelOffset = 0;
  std::vector<Rgb> palette;  // 1, 4 and 8 bits per pixel
  Channel red, green, blue;  // 24 and 32 bits per pixel
};

// The picture header's fields, whichever form it has.
struct PictureHeader {
  std::size_t size = 0;
  std::int64_t width = 0;
  // Held as 64-bit, so negating the most negative 32-bit height cannot overflow.
  std::int64_t height = 0;
  int planes = 0;
  int bitCount = 0;
  std::uint32_t compression = kCompressionNone;
  std::uint32_t coloursUsed = 0;
  // Marks the 12-byte form, which has 3-byte palette entries and is not accepted at 32 bits.
  bool core = false;
};

// The caller must make sure that offset + 4 lies within bytes.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t offset) { return le::read32(&bytes[offset]); }

std::optional<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes) {
  // The file header plus the four bytes that give the picture header's size must be present.
  if (bytes.size() < kFileHeaderSize + 4) return std::nullopt;
  const std::span<const std::uint8_t> info = bytes.subspan(kFileHeaderSize);
  PictureHeader header;
  header.size = u32At(info, kInfoSizeOffset);
  // A size of 12 with fewer bytes present falls through and is refused below, since 12 is not one
  // of the known sizes.
  if (header.size == kCoreHeaderSize && info.size() >= kCoreHeaderSize) {
    header.core = true;
    header.width = le::read16(&info[kCoreWidthOffset]);
    header.height = le::read16(&info[kCoreHeightOffset]);
    header.planes = le::read16(&info[kCorePlanesOffset]);
    header.bitCount = le::read16(&info[kCoreBitCountOffset]);
    return header;
  }
  const bool known = header.size == kInfoHeaderSize || header.size == kV2HeaderSize || header.size == kV3HeaderSize ||
                     header.size == kV4HeaderSize || header.size == kV5HeaderSize;
  // Every field read below lies in the first 40 bytes, which each known size covers.
  if (!known || info.size() < header.size) return std::nullopt;
  // The cast to 32-bit signed recovers a negative, top-down height.
  header.width = static_cast<std::int32_t>(u32At(info, kInfoWidthOffset));
  header.height = static_cast<std::int32_t>(u32At(info, kInfoHeightOffset));
  header.planes = le::read16(&info[kInfoPlanesOffset]);
  header.bitCount = le::read16(&info[kInfoBitCountOffset]);
  header.compression = u32At(info, kInfoCompressionOffset);
  header.coloursUsed = u32At(info, kInfoColoursUsedOffset);
  return header;
}

bool sizeAllowed(const PictureHeader& header) {
  const std::int64_t rows = header.height < 0 ? -header.height : header.height;
  // For example, 4096 × 4096 = 2^24 pixels passes, while 16384 × 16384 is refused by the pixel
  // limit even though each side is allowed.
  return header.width >= 1 && header.width <= kBmpMaxSide && rows >= 1 && rows <= kBmpMaxSide &&
         header.width * rows <= kBmpMaxPixels;
}

bool depthAllowed(const PictureHeader& header) {
  if (header.planes != 1) return false;
  switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      // Compressed (run-length) files at these depths are refused.
      return header.compression == kCompressionNone;
    case 32:
      // The core form has no compression field, so a 32-bit core file is refused.
      return !header.core && (header.compression == kCompressionNone || header.compression == kCompressionBitFields);
    default:
      return false;
  }
}

// A mask must be one run of set bits (or none: that channel reads as 0).
std::optional<Channel> channelOf(std::uint32_t mask) {
  Channel channel;
  channel.mask = mask;
  if (mask == 0) return channel;
  channel.shift = std::countr_zero(mask);
  channel.maximum = mask >> channel.shift;
  // A single run gives a maximum of the form 2^n − 1. For example, mask 0x0000FF00 gives shift 8
  // and maximum 0xFF and passes; 0x00FF00FF gives maximum 0xFF00FF, whose AND with 0xFF0100 is not
  // zero, so it is refused.
  if ((channel.maximum & (channel.maximum + 1)) != 0) return std::nullopt;
  return channel;
}

// Reads the masks of a bit-field file, or takes the fixed ones (blue in the
// low byte); gives the end of the headers, where a palette would start.
std::optional<std::size_t> readChannels(std::span<const std::uint8_t> bytes, const PictureHeader& header,
                                        Layout& layout) {
  std::size_t end = kFileHeaderSize + header.size;
  // These default masks serve both 24-bit pixels and 32-bit BI_RGB pixels, since decodeDirectRow
  // puts 24-bit bytes into the same little-endian value.
  std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  if (header.compression == kCompressionBitFields) {
    std::size_t masksAt = kFileHeaderSize + kInfoMasksOffset;
    // A 40-byte header stores its masks right after itself, so they move the end of the headers.
    // Longer headers carry the masks inside at offset 40, and the end stays the same.
    if (header.size == kInfoHeaderSize) {
      masksAt = end;
      end += kMasksSize;
    }
    // Checked here, because for a 40-byte header the masks lie beyond what readPictureHeader has
    // checked.
    if (bytes.size() < masksAt + kMasksSize) return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i) masks[i] = u32At(bytes, masksAt + 4 * i);
  }
  const auto red = channelOf(masks[0]);
  const auto green = channelOf(masks[1]);
  const auto blue = channelOf(masks[2]);
  if (!red || !green || !blue) return std::nullopt;
  layout.red = *red;
  layout.green = *green;
  layout.blue = *blue;
  return end;
}

// Reads the palette of an indexed file, which must end before the pixels.
bool readPalette(std::span<const std::uint8_t> bytes, const PictureHeader& header, std::size_t start, Layout& layout) {
  // Only depths of 8 bits or fewer reach here, so full is at most 256.
  const std::uint32_t full = 1u << header.bitCount;
  if (header.coloursUsed > full) return false;
  // A coloursUsed of 0 means a full palette; for 8 bits that is 256 entries, 1024 bytes in info
  // form.
  const std::size_t count = header.coloursUsed == 0 ? full : header.coloursUsed;
  const std::size_t entrySize = header.core ? 3 : 4;
  // pixelOffset has already been checked against the byte count, so every entry read below lies in
  // bounds.
  if (start + count * entrySize > layout.pixelOffset) return false;
  layout.palette.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = &bytes[start + i * entrySize];  // blue, green, red
    layout.palette.push_back(Rgb{entry[2], entry[1], entry[0]});
  }
  return true;
}

std::optional<Layout> readLayout(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFileHeaderSize || bytes[kFileTypeOffset] != 'B' || bytes[kFileTypeOffset + 1] != 'M') {
    return std::nullopt;
  }
  const auto header = readPictureHeader(bytes);
  if (!header || !sizeAllowed(*header) || !depthAllowed(*header)) return std::nullopt;
  Layout layout;
  layout.width = static_cast<int>(header->width);
  layout.height = static_cast<int>(header->height < 0 ? -header->height : header->height);
  layout.topDown = header->height < 0;
  layout.bitCount = header->bitCount;
  // For example, width 10 at 24 bits is 240 bits, giving (240 + 31) / 32 × 4 = 32 bytes, of which
  // 30 hold pixels. At 1 bit it gives 4 bytes.
  layout.stride = (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.bitCount) + 31) / 32 * 4;
  layout.pixelOffset = u32At(bytes, kPixelOffsetOffset);
  // The subtraction comes only after pixelOffset ≤ size has held, so it cannot wrap; the sides'
  // limits keep stride × height well inside size_t.
  if (layout.pixelOffset > bytes.size() ||
      layout.stride * static_cast<std::size_t>(layout.height) > bytes.size() - layout.pixelOffset) {
    return std::nullopt;
  }
  const auto headersEnd = readChannels(bytes, *header, layout);
  // The palette lies between the end of the headers and the pixels, so the headers must end before
  // the pixels.
  if (!headersEnd || *headersEnd > layout.pixelOffset) return std::nullopt;
  if (layout.bitCount <= 8 && !readPalette(bytes, *header, *headersEnd, layout)) return std::nullopt;
  return layout;
}

std::uint8_t channelValue(std::uint32_t value, const Channel& channel) {
  if (channel.mask == 0) return 0;
  const std::uint64_t part = (value & channel.mask) >> channel.shift;
  // The 64-bit product cannot overflow. For example, a 5-bit channel maps 31 to 255 and 16 to 16 ×
  // 255 / 31 = 131.
  return static_cast<std::uint8_t>(part * 255 / channel.maximum);
}

// One row of an indexed file; false when an index lies beyond the palette.
bool decodeIndexedRow(const std::uint8_t* row, const Layout& layout, int y, Bitmap& bitmap) {
  const int bits = layout.bitCount;
  const unsigned indexMask = (1u << bits) - 1;
  for (int x = 0; x < layout.width; ++x) {
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
    // Pixels are packed most significant bits first. For example, at 4 bits x = 2 is bit 8, byte 1
    // shifted by 4 (its high nibble), and x = 3 is bit 12, byte 1 shifted by 0 (its low nibble).
    const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & indexMask;
    // A palette shorter than 2^bits can leave indices with no entry, so this check fails the whole
    // decode.
    if (index >= layout.palette.size()) return false;
    bitmap.setPixel(x, y, layout.palette[index]);
  }
  return true;
}

void decodeDirectRow(const std::uint8_t* row, const Layout& layout, int y, Bitmap& bitmap) {
  const std::size_t pixelSize = static_cast<std::size_t>(layout.bitCount) / 8;
  for (int x = 0; x < layout.width; ++x) {
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * pixelSize;
    // A 24-bit pixel is stored blue, green, red, so it is read as a little-endian value that the
    // default masks split.
    const std::uint32_t value = pixelSize == 4 ? le::read32(p) : (p[0] | p[1] << 8 | p[2] << 16);
    bitmap.setPixel(
        x, y,
        Rgb{channelValue(value, layout.red), channelValue(value, layout.green), channelValue(value, layout.blue)});
  }
}

// The pixel rows written for a 1-bit file, bottom row first.
void encodeMonochromeRows(const Bitmap& bitmap, std::size_t stride, std::uint8_t* rows) {
  for (int y = 0; y < bitmap.height(); ++y) {
    // A positive height in the header means bottom-up rows, so top row y = 0 goes into the last
    // stored row.
    std::uint8_t* row = rows + static_cast<std::size_t>(bitmap.height() - 1 - y) * stride;
    for (int x = 0; x < bitmap.width(); ++x) {
      // The rows start zeroed, which is palette entry 0, black, so only white pixels set a bit;
      // bit 0x80 is the leftmost pixel of each byte.
      if (blackOrWhite(bitmap.pixel(x, y)) == kWhite) row[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
  }
}

}  // namespace

std::optional<Bitmap> decodeBmp(std::span<const std::uint8_t> bytes) {
  const auto layout = readLayout(bytes);
  if (!layout) return std::nullopt;
  // A 1-bit file whose two palette colours are not black and white still decodes, because setPixel
  // thresholds them.
  const auto depth = layout->bitCount == 1 ? Bitmap::Depth::Monochrome : Bitmap::Depth::Colour;
  Bitmap bitmap(layout->width, layout->height, depth);
  for (int r = 0; r < layout->height; ++r) {
    const std::uint8_t* row = &bytes[layout->pixelOffset + static_cast<std::size_t>(r) * layout->stride];
    // A bottom-up file stores the picture's last row first; for a top-down file, row r is picture
    // row r.
    const int y = layout->topDown ? r : layout->height - 1 - r;
    if (layout->bitCount > 8) {
      decodeDirectRow(row, *layout, y, bitmap);
    } else if (!decodeIndexedRow(row, *layout, y, bitmap)) {
      // A bad index fails the whole picture rather than giving a partial one.
      return std::nullopt;
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> encodeMonochromeBmp(const Bitmap& bitmap) {
  // An empty result lets saveMonochromeBmp refuse before it creates any file.
  if (bitmap.empty()) return {};
  constexpr std::size_t kPaletteSize = 2 * 4;
  constexpr std::size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
  const std::size_t stride = (static_cast<std::size_t>(bitmap.width()) + 31) / 32 * 4;
  const std::size_t imageSize = stride * static_cast<std::size_t>(bitmap.height());
  // Zero fill gives black palette entry 0, the reserved fields and black pixels, which are then
  // set where white.
  std::vector<std::uint8_t> file(kPixelOffset + imageSize, 0);

  file[kFileTypeOffset] = 'B';
  file[kFileTypeOffset + 1] = 'M';
  le::write32(&file[kFileSizeOffset], static_cast<std::uint32_t>(file.size()));
  le::write32(&file[kPixelOffsetOffset], kPixelOffset);

  std::uint8_t* info = &file[kFileHeaderSize];
  le::write32(info + kInfoSizeOffset, kInfoHeaderSize);
  le::write32(info + kInfoWidthOffset, static_cast<std::uint32_t>(bitmap.width()));
  // The positive height declares bottom-up rows, matching encodeMonochromeRows.
  le::write32(info + kInfoHeightOffset, static_cast<std::uint32_t>(bitmap.height()));
  le::write16(info + kInfoPlanesOffset, 1);
  le::write16(info + kInfoBitCountOffset, 1);
  le::write32(info + kInfoCompressionOffset, kCompressionNone);
  le::write32(info + kInfoImageSizeOffset, static_cast<std::uint32_t>(imageSize));
  le::write32(info + kInfoColoursUsedOffset, 2);

  // Palette entry 0 black (already zero), entry 1 white.
  std::uint8_t* white = &file[kFileHeaderSize + kInfoHeaderSize + 4];
  white[0] = white[1] = white[2] = 255;
  encodeMonochromeRows(bitmap, stride, &file[kPixelOffset]);
  return file;
}

std::optional<Bitmap> loadBmp(const std::string& winPath) {
  File file = File::open(winPath, kAccessRead, kShareRead, Disposition::OpenExisting);
  if (!file.isOpen()) return std::nullopt;
  // A file larger than the largest picture we decode is refused unread.
  constexpr std::uint64_t kMaxFileSize = 4 * static_cast<std::uint64_t>(kBmpMaxPixels) + (1u << 20);
  const auto size = file.size();
  // A file whose size cannot be read is refused like an oversized one.
  if (!size || *size > kMaxFileSize) return std::nullopt;
  const auto content = file.readAll();
  if (!content) return std::nullopt;
  return decodeBmp(std::span(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()));
}

ErrorCode saveMonochromeBmp(const Bitmap& bitmap, const std::string& winPath) {
  const std::vector<std::uint8_t> bytes = encodeMonochromeBmp(bitmap);
  // Returns before File::open, so an empty bitmap never creates or truncates the file.
  if (bytes.empty()) return kErrorInvalidParameter;
  File file = File::open(winPath, kAccessWrite, kShareNone, Disposition::CreateAlways);
  if (!file.isOpen()) return file.error();
  const auto written = file.write(bytes.data(), bytes.size());
  if (!written) return lastError();
  // A write that stores fewer bytes than asked is reported as a full disk.
  return *written == bytes.size() ? kErrorSuccess : kErrorDiskFull;
}

}  // namespace platform
