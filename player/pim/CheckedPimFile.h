#pragma once
// What an index or package file on the player knows of itself: its names,
// whether it exists, its size, whether it read valid, and its checked image.
// The file classes add their body's length rule and their own accessors.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/FileSystem.h"
#include "player/files/CheckedFileHeader.h"
#include "player/pim/CheckedImage.h"
#include "player/pim/FileBody.h"

template <class HeaderPart, class BodyPart>
class TCheckedPimFile {
 public:
  TCheckedPimFile(const TCheckedPimFile&) = delete;
  TCheckedPimFile& operator=(const TCheckedPimFile&) = delete;

  // A new header, an empty body; valid.
  void InitEmpty() {
    file_.Reset();
    valid_ = true;
  }
  void ReleaseImage() { file_.Release(); }

  bool IsValid() const { return valid_; }
  bool FileExists() const { return fileExists_; }
  std::uint64_t FileSize() const { return fileSize_; }
  const std::string& FileName() const { return fileName_; }
  const HeaderPart& Header() const { return file_.header(); }

 protected:
  // Records the names and whether the file exists; reads nothing.
  TCheckedPimFile(std::string rootPath, std::string fileName)
      : rootPath_(std::move(rootPath)), fileName_(std::move(fileName)) {
    fileExists_ = platform::fileExists(fileName_);
  }
  ~TCheckedPimFile() = default;

  // Takes a file image and validates it; bodyLength as TCheckedImage::Load takes it.
  template <class BodyLength>
  void LoadChecked(std::string image, BodyLength bodyLength) {
    fileSize_ = image.size();
    valid_ = file_.Load(std::move(image), bodyLength);
  }

  // Writes the header with the count into the image and saves it as the file
  // with the previous version kept as ".bak". False when the drive is gone.
  bool SaveChecked(std::string image, std::uint32_t count) {
    const std::uint64_t size = std::max<std::uint64_t>(image.size(), checked_header::kSize);
    valid_ = true;
    if (!file_.Save(fileName_, std::move(image), count)) return false;
    fileExists_ = true;
    fileSize_ = size;
    return true;
  }

  const BodyPart& Body() const { return file_.body(); }

 private:
  std::string rootPath_;
  std::string fileName_;
  bool fileExists_ = false;
  bool valid_ = false;
  std::uint64_t fileSize_ = 0;
  TCheckedImage<HeaderPart, BodyPart> file_;
};
