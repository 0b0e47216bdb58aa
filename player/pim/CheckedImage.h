#pragma once
// The whole-file image of an index or package file with its header and body
// parts: loading checks both sums, saving writes the header into the image
// and saves it by the player's file procedure. The two file classes differ
// only in their part types and in how long their body is.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "player/files/CheckedFileHeader.h"
#include "player/files/PlayerFile.h"

template <class Header, class Body>
class TCheckedImage {
 public:
  // Takes the image and validates it. bodyLength gives the body's length
  // from the header and the image size, nothing when the size cannot hold
  // what the header says. A file of the header alone has an empty body.
  template <class BodyLength>
  bool Load(std::string image, BodyLength bodyLength) {
    image_ = std::move(image);
    header_ = Header();
    body_ = Body();
    if (image_.size() < checked_header::kSize) return false;
    header_ = Header(Bytes());
    if (!header_.IsValid()) return false;
    const std::optional<std::uint64_t> length = bodyLength(header_.Count(), image_.size());
    if (!length) return false;
    if (image_.size() > checked_header::kSize) {
      body_ = Body({Bytes() + checked_header::kSize, *length}, header_.Count(), header_.BodySum());
    }
    return body_.IsValid();
  }

  // A new header and an empty body.
  void Reset() {
    header_ = Header();
    body_ = Body();
  }

  // Frees the image; the body keeps its count but no bytes.
  void Release() {
    body_.Unbind();
    image_ = std::string();
  }

  // Binds the body to the image after its header area, writes the header
  // (count, body sum, header sum) into the image and saves it as the file.
  // False when the player's drive is gone. The image is freed afterwards.
  bool Save(const std::string& fileName, std::string image, std::uint32_t count) {
    image_ = std::move(image);
    if (image_.size() < checked_header::kSize) image_.resize(checked_header::kSize);
    const std::span<const std::uint8_t> body(Bytes() + checked_header::kSize,
                                             image_.size() - checked_header::kSize);
    const std::uint16_t sum = ByteSum16(body.data(), body.size());
    body_ = Body(body, count, sum);
    header_ = Header();
    header_.SetCount(count);
    header_.SetBodySum(sum);
    header_.WriteInto(reinterpret_cast<std::uint8_t*>(image_.data()));
    const bool saved = SavePlayerFile(fileName, image_);
    Release();
    return saved;
  }

  const Header& header() const { return header_; }
  const Body& body() const { return body_; }

 private:
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(image_.data()); }

  std::string image_;
  Header header_;
  Body body_;
};
