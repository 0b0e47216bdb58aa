#pragma once
// What an index or package file on the player knows of itself: its names,
// whether it exists, its size, whether it read valid, and its whole-file
// image with the header and body parts. Loading checks both sums by the
// format's body rule; saving seals the header into the image and saves it by
// the player's file procedure. The file classes add their own accessors.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/FileSystem.h"
#include "player/files/CheckedFileHeader.h"
#include "player/files/PlayerFile.h"
#include "player/pim/FileBody.h"

template <class HeaderPart, class BodyPart>
class TCheckedPimFile {
 public:
  TCheckedPimFile(const TCheckedPimFile&) = delete;
  TCheckedPimFile& operator=(const TCheckedPimFile&) = delete;

  // Takes a file image and validates it. Also the entry for in-memory input.
  // A file of the header alone has an empty body.
  void LoadImage(std::string image) {
    fileSize_ = image.size();
    image_ = std::move(image);
    header_ = HeaderPart();
    body_ = BodyPart();
    const std::optional<TCheckedBody> body = ParseCheckedImage(image_, bodyRule_);
    valid_ = body.has_value();
    if (!body) return;
    header_ = HeaderPart(Bytes());
    if (image_.size() > checked_header::kSize) body_ = BodyPart(body->bytes, body->count);
  }

  // A new header, an empty body; valid.
  void InitEmpty() {
    header_ = HeaderPart();
    body_ = BodyPart();
    valid_ = true;
  }
  // Frees the image; the body keeps its count but no bytes.
  void ReleaseImage() {
    body_.Unbind();
    image_ = std::string();
  }

  bool IsValid() const { return valid_; }
  bool FileExists() const { return fileExists_; }
  std::uint64_t FileSize() const { return fileSize_; }
  const std::string& FileName() const { return fileName_; }
  const HeaderPart& Header() const { return header_; }

 protected:
  // Records the names and, when the file exists, reads it whole and
  // validates it by the body rule. A read error raises EInOutError.
  TCheckedPimFile(std::string rootPath, std::string fileName, TCheckedBodyRule bodyRule)
      : TCheckedPimFile(std::move(rootPath), std::move(fileName), bodyRule, kNamesOnly) {
    if (fileExists_) LoadImage(ReadFileImage(fileName_));
  }
  // Records the names and whether the file exists; reads nothing.
  TCheckedPimFile(std::string rootPath, std::string fileName, TCheckedBodyRule bodyRule, TNamesOnly)
      : rootPath_(std::move(rootPath)), fileName_(std::move(fileName)), bodyRule_(bodyRule) {
    fileExists_ = platform::fileExists(fileName_);
  }
  ~TCheckedPimFile() = default;

  // Seals the header with the count into the image (512 header bytes and the
  // body) and saves it as the file with the previous version kept as ".bak".
  // False when the drive is gone. The image is freed afterwards.
  bool SaveChecked(std::string image, std::uint32_t count) {
    image_ = std::move(image);
    image_.resize(std::max(image_.size(), checked_header::kSize));
    SealCheckedImage(image_, count);
    header_ = HeaderPart(Bytes());
    body_ = BodyPart({Bytes() + checked_header::kSize, image_.size() - checked_header::kSize}, count);
    valid_ = true;
    const std::uint64_t size = image_.size();
    const bool saved = SavePlayerFile(fileName_, image_);
    ReleaseImage();
    if (!saved) return false;
    fileExists_ = true;
    fileSize_ = size;
    return true;
  }

  const BodyPart& Body() const { return body_; }

 private:
  const std::uint8_t* Bytes() const { return reinterpret_cast<const std::uint8_t*>(image_.data()); }

  std::string rootPath_;
  std::string fileName_;
  TCheckedBodyRule bodyRule_;
  bool fileExists_ = false;
  bool valid_ = false;
  std::uint64_t fileSize_ = 0;
  std::string image_;
  HeaderPart header_;
  BodyPart body_;
};
