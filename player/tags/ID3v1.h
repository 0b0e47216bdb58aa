#pragma once
// The 128-byte ID3v1 / ID3v1.1 tag at the end of an MPEG audio file.
#include <cstdint>
#include <string>
#include <string_view>

class TID3v1 {
 public:
  TID3v1();

  // No tag: not existing, version 1.0, empty texts, no track, no genre.
  void Clear();
  // False when the file is shorter than a tag or cannot be read; True
  // otherwise, Exists telling whether a tag was found. A file that cannot be
  // opened raises platform::EInOutError.
  bool ReadFromFile(const std::string& fileName);
  // Cuts the tag off the file; True also when there was none.
  bool RemoveFromFile(const std::string& fileName);
  // Writes the fields as the file's tag: over the old tag, else appended.
  bool SaveToFile(const std::string& fileName);

  void SetTitle(std::string_view value);
  void SetArtist(std::string_view value);
  void SetAlbum(std::string_view value);
  void SetYear(std::string_view value);
  void SetTrack(std::string_view value);
  void GetTrackText(std::string& text) const;
  // The first table name equal to the text, ignoring case, else "Other".
  void SetGenre(std::string_view name);
  // The table name of the genre; empty for no genre.
  void GetGenre(std::string& text) const;

  bool Exists() const { return exists_; }
  std::uint8_t VersionID() const { return versionId_; }
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  const std::string& Year() const { return year_; }
  // There is no setter: a save writes the comment last read.
  const std::string& Comment() const { return comment_; }
  std::uint8_t Track() const { return track_; }
  std::uint8_t GenreID() const { return genreId_; }

  static constexpr std::uint8_t kVersion10 = 1;
  static constexpr std::uint8_t kVersion11 = 2;
  static constexpr std::uint8_t kNoGenre = 255;

 private:
  // Reads the last 128 bytes; nothing when the file is too short or unreadable.
  static std::string ReadTagBlock(const std::string& fileName, std::uint64_t& fileSize);
  void ParseBlock(std::string_view block);
  std::string BuildBlock() const;

  bool exists_ = false;
  std::uint8_t versionId_ = kVersion10;
  std::string title_;
  std::string artist_;
  std::string album_;
  std::string year_;
  std::string comment_;
  std::uint8_t track_ = 0;
  std::uint8_t genreId_ = kNoGenre;
};
