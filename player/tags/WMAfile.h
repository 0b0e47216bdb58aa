#pragma once
// WMA tags: the stream properties and the descriptive attributes of a WMA
// file's ASF header, read from it and written back by rebuilding the header.
// A field is read from the Content Description and Extended Content
// Description Objects, in file order; one they leave empty is taken from the
// Metadata and Metadata Library Objects (attributes with a language, or too
// long for the others). The track is "WM/TRACK" as text, else
// "WM/TrackNumber" (a number or a text).
#include <cstdint>
#include <optional>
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
  // "<long name>~"). A field that differs from what the file reads as is
  // written into every place the file holds it (the Content Description,
  // the string attributes of its names in every object); the places of the
  // others keep their bytes, and an object none of whose fields changed
  // stays as it was. The Extended Content Description gains, under its
  // "WM/" name, each non-empty field it holds no attribute of (the track as
  // text, "0" included), and description objects the file lacks are added.
  // FileName becomes the written file's long path, or empty on a failure,
  // which leaves the file as it was. Never raises.
  bool SaveToFile(const std::string& fileName);
  // The Header Object a save would write over a whole file held in memory;
  // empty when none can be built.
  std::string HeaderToSave(std::string_view fileBytes) const;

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
  std::optional<std::string> NewHeader(const FileData& data) const;
  bool Save(const std::string& fileName);

  bool valid_ = false;
  std::uint64_t fileSize_ = 0;
  std::uint8_t channelModeId_ = 0;
  std::uint32_t sampleRate_ = 0;
  double duration_ = 0;
  std::uint32_t bitRate_ = 0;
  std::string fileName_;
};
