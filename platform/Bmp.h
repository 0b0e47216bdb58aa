#pragma once
// The BMP file format: reading 1, 4, 8, 24 and 32 bits per pixel
// (uncompressed, or 32-bit with bit-field masks; bottom-up or top-down) and
// writing 1 bit per pixel. Every header field is checked against the bytes
// at hand, so a damaged or hostile file is refused, never read out of bounds.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/WinError.h"

namespace platform {

// Limits of a picture we decode, far above any player's: a file beyond them
// is refused before anything is allocated.
inline constexpr int kBmpMaxSide = 16384;
inline constexpr std::int64_t kBmpMaxPixels = std::int64_t{1} << 24;

// The picture in a BMP file's bytes; nothing when the file is damaged or of
// a kind not read. A 1-bit file gives a monochrome bitmap.
std::optional<Bitmap> decodeBmp(std::span<const std::uint8_t> bytes);
// The bitmap as a 1-bit BMP file, bottom-up, palette black then white, each
// pixel black or white by luminance; empty for an empty bitmap.
std::vector<std::uint8_t> encodeMonochromeBmp(const Bitmap& bitmap);

// Reads and decodes a BMP file by Windows path; nothing when it cannot be
// read or is refused.
std::optional<Bitmap> loadBmp(const std::string& winPath);
// Creates or replaces the file by Windows path with the bitmap as a 1-bit
// BMP file; the error code of the failed step, or success.
ErrorCode saveMonochromeBmp(const Bitmap& bitmap, const std::string& winPath);

}  // namespace platform
