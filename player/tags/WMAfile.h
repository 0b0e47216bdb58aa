#pragma once
// WMA tags: the stream properties and the descriptive attributes of a WMA
// file's ASF header, read from it and written back by rebuilding the header.
#include <cstdint>
#include <string>
#include <string_view>

class TWMAfile {
 public:
  TWMAfile();

  // Every field 0 or empty, not valid; the file name is kept.
  void Clear();
  // Reads the file's header. A file that is not ASF reads as success with
  // nothing filled; a file that cannot be read or whose header is damaged
  // gives False. Never raises.
  bool ReadFromFile(const std::string& fileName);
  // The same read over a whole file held in memory.
  bool ReadFromMemory(std::string_view fileBytes);
  // Writes the tag fields into the file by rebuilding its header (through
  // "<long name>~"). FileName becomes the written file's long path, or empty
  // on a failure, which leaves the file as it was. Never raises.
  bool SaveToFile(const std::string& fileName);

  // Track := the decimal value of the text, 0 when it is not a whole number.
  void SetTrack(std::string_view value);
  // The track as text; empty for 0.
  void GetTrackText(std::string& text) const;

  bool Valid() const { return valid_; }
  std::uint64_t FileSize() const { return fileSize_; }
  std::uint8_t ChannelModeID() const { return channelModeId_; }
  std::uint32_t SampleRate() const { return sampleRate_; }
  double Duration() const { return duration_; }
  std::uint32_t BitRate() const { return bitRate_; }
  const std::string& FileName() const { return fileName_; }

  // The tag fields, read and set by the caller directly.
  std::u16string Title;
  std::u16string Artist;
  std::u16string Album;
  int Track = 0;
  std::u16string Year;
  std::u16string Genre;
  std::u16string Comment;

  // The work record of one read or save (defined with the reader).
  struct FileData;

 private:
  void Apply(const FileData& data);
  bool Save(const std::string& fileName);

  bool valid_ = false;
  std::uint64_t fileSize_ = 0;
  std::uint8_t channelModeId_ = 0;
  std::uint32_t sampleRate_ = 0;
  double duration_ = 0;
  std::uint32_t bitRate_ = 0;
  std::string fileName_;
};
