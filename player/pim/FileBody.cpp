/*
 * Gives a bounds-checked view of a body's bytes; Unbind drops the view but keeps the count.
 */
#include "player/pim/FileBody.h"

TFileBody::TFileBody(std::span<const std::uint8_t> bytes, std::uint32_t count)
    : data_(bytes), count_(count), empty_(false) {}

void TFileBody::Unbind() {
  data_ = {};
  empty_ = true;
}

bool TFileBody::Read(std::uint64_t start, std::uint64_t length, std::string& target) const {
  // Compares length with the remaining size instead of adding start + length, so the check cannot
  // overflow.
  if (empty_ || start > data_.size() || length > data_.size() - start) return false;
  target.assign(reinterpret_cast<const char*>(data_.data() + start), length);
  return true;
}
