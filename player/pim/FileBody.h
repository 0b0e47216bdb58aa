#pragma once
// The body part of an index or package file: a view of the bytes after the
// 512-byte header in the owner's file image, with its count and whether its
// sum matches the header's.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class TFileBody {
 public:
  // An empty body: bound to no bytes, count 0, valid.
  TFileBody() = default;
  // Binds the body to the bytes; valid when their 16-bit sum is expectedSum.
  TFileBody(std::span<const std::uint8_t> bytes, std::uint32_t count, std::uint16_t expectedSum);

  bool IsEmpty() const { return empty_; }
  bool IsValid() const { return valid_; }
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
  bool valid_ = true;
};

// Asks a file object for its names alone: the file is not read, so a save
// can replace a damaged or unreadable file.
struct TNamesOnly {};
inline constexpr TNamesOnly kNamesOnly{};

// Reads a whole file by sequential read into the image its owner keeps.
// A file that cannot be opened or read raises EInOutError with the system's
// error code ("File read error:<code>").
std::string ReadFileImage(const std::string& fileName);
