#pragma once
// The body part of an index or package file: a view of the bytes after the
// 512-byte header in the owner's file image, with its count. The owner binds
// it only to a body whose sum matched the header's.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TFileBody {
 public:
  // An empty body: bound to no bytes, count 0.
  TFileBody() = default;
  TFileBody(std::span<const std::uint8_t> bytes, std::uint32_t count);

  bool IsEmpty() const { return empty_; }
  std::uint64_t Length() const { return data_.size(); }
  std::uint32_t Count() const { return count_; }
  // Forgets the bytes (the owner freed its image); the count stays.
  void Unbind();

  // Copies length bytes from start into target. Fails, copying nothing, when
  // the body has no bytes or the range does not lie wholly inside the body;
  // a read of length 0 inside the body succeeds.
  bool Read(std::uint64_t start, std::uint64_t length, std::string& target) const;

 private:
  std::span<const std::uint8_t> data_;
  std::uint32_t count_ = 0;
  bool empty_ = true;
};

// Asks a file object for its names alone: the file is not read, so a save
// can replace a damaged or unreadable file.
struct TNamesOnly {};
inline constexpr TNamesOnly kNamesOnly{};
