#pragma once
// Little-endian reads and writes of 16- and 32-bit values: the one
// implementation behind the layer's binary formats and ZqUtil's ReadU16 family.
#include <cstdint>

namespace platform::le {

inline std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

inline std::uint32_t read32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void write16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void write32(std::uint8_t* p, std::uint32_t value) {
  write16(p, static_cast<std::uint16_t>(value));
  write16(p + 2, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace platform::le
