#pragma once
// ID3v2 tags at the start of an MPEG audio file: reads versions 2.2, 2.3 and
// 2.4, writes 2.3 (in place when the new tag fits the old one, else by
// rebuilding the file behind a new tag through a temporary copy).
#include <cstdint>
#include <string>
#include <string_view>

class TID3v2 {
 public:
  TID3v2();

  // Every field empty or 0; the file name is kept.
  void Clear();
  // False when the file is shorter than a tag header or cannot be read; True
  // otherwise, Exists telling whether a tag was found. The file name becomes
  // FileName. A file that cannot be opened raises platform::EInOutError.
  bool ReadFromFile(const std::string& fileName);
  // The same read over a whole file held in memory.
  bool ReadFromMemory(std::string_view fileBytes);
  // Writes the fields as an ID3v2.3 tag, keeping the old tag's other frames
  // and, for each field whose frames in the file still read as its value,
  // those frames as they are. FileName becomes the written file's path (by
  // its long name when the file was rebuilt), or empty on a failure, which
  // leaves the file as it was.
  bool SaveToFile(const std::string& fileName);
  // The tag a save would write before the audio of a whole file held in
  // memory; empty when none can be built.
  std::string TagToSave(std::string_view fileBytes) const;

  void SetTitle(std::string_view value);
  void SetArtist(std::string_view value);
  void SetAlbum(std::string_view value);
  void SetYear(std::string_view value);
  void SetGenre(std::string_view value);
  void SetTrack(std::string_view value);
  void GetTrackText(std::string& text) const;

  bool Exists() const { return exists_; }
  std::uint8_t VersionID() const { return versionId_; }
  // The whole tag in bytes, header included; 0 without a usable tag.
  std::uint64_t Size() const { return size_; }
  const std::string& Title() const { return title_; }
  const std::string& Artist() const { return artist_; }
  const std::string& Album() const { return album_; }
  std::uint8_t Track() const { return track_; }
  const std::string& Year() const { return year_; }
  const std::string& Genre() const { return genre_; }
  const std::string& Comment() const { return comment_; }
  const std::string& Composer() const { return composer_; }
  const std::string& Encoder() const { return encoder_; }
  const std::string& Copyright() const { return copyright_; }
  const std::string& Language() const { return language_; }
  const std::string& FileName() const { return fileName_; }
  const std::string& Link() const { return link_; }

 private:
  // Reads the fields from the file's first bytes (the tag, possibly cut by
  // the file's end) given the file's size.
  void ParseTag(std::string_view fileStart, std::uint64_t fileSize);
  // The new tag: own frames, the old tag's other frames, padding.
  std::string BuildTag(std::string_view oldTag, std::uint64_t oldFileSize, bool& inPlace) const;
  std::string Save(const std::string& fileName) const;

  bool exists_ = false;
  std::uint8_t versionId_ = 0;
  std::uint64_t size_ = 0;
  std::string title_;
  std::string artist_;
  std::string album_;
  std::uint8_t track_ = 0;
  std::string year_;
  std::string genre_;
  std::string comment_;
  std::string composer_;
  std::string encoder_;
  std::string copyright_;
  std::string language_;
  std::string fileName_;
  std::string link_;
};
