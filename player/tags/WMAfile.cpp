#include "player/tags/WMAfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <optional>
#include <vector>

#include "player/tags/AsfHeader.h"
#include "player/tags/TagFile.h"
#include "player/tags/TagText.h"

namespace {

// A header holding more than this (pictures and all) is taken as damaged.
constexpr std::uint64_t kMaxHeaderBytes = 64 * 1024 * 1024;
// Strings are read up to this many characters; the rest is skipped.
constexpr std::size_t kMaxReadChars = 250;
// A written string with its NUL must fit a 16-bit byte length.
constexpr std::size_t kMaxWrittenChars = 32766;

// File Properties Object: the file's size and the maximum bit rate.
constexpr std::size_t kFilePropertiesFileSize = 40;
constexpr std::size_t kFilePropertiesMaxBitRate = 100;
// Stream Properties Object: the stream type, and the audio format record's
// channel count, sample rate and average bytes per second.
constexpr std::size_t kStreamType = 24;
constexpr std::size_t kStreamChannels = 80;
// Content Description Object: five 16-bit byte lengths, then the five strings.
enum ContentString { kCdTitle, kCdAuthor, kCdCopyright, kCdDescription, kCdRating, kCdCount };
using TContentStrings = std::array<std::string, kCdCount>;
// Extended Content Description Object: a 16-bit descriptor count, then the
// descriptors (name length, name, value type, value length, value).
constexpr std::uint16_t kUnicodeStringValue = 0;

enum TagIndex { kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment, kTagCount };
using TTagData = std::array<std::u16string, kTagCount>;
constexpr std::array<std::u16string_view, kTagCount> kAttributeNames = {
    u"WM/TITLE", u"WM/AUTHOR", u"WM/ALBUMTITLE", u"WM/TRACK", u"WM/YEAR", u"WM/GENRE", u"WM/DESCRIPTION"};

bool IsBlankOrControl(char16_t c) { return c <= 0x20; }

std::u16string TrimWide(std::u16string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

// A stored string as the tag fields hold it: cut to the read limit, trimmed.
std::u16string ReadValue(std::string_view bytes) {
  return TrimWide(TAsfReader(bytes).WideString(bytes.size(), kMaxReadChars));
}

// A value as written: cut to the write limit and ended by a NUL.
std::string WideValue(std::u16string_view text) {
  std::u16string value(text.substr(0, kMaxWrittenChars));
  if (value.empty() || value.back() != u'\0') value += u'\0';
  TAsfWriter writer;
  writer.WideBytes(value);
  return writer.Out();
}

std::u16string Widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The text as a whole decimal number; 0 when it is not one.
int WholeNumber(std::u16string_view text) {
  std::string ascii;
  for (const char16_t c : text) {
    if (c > 0x7F) return 0;
    ascii += static_cast<char>(c);
  }
  const std::string_view trimmed = TrimTagText(ascii);
  int value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
  return trimmed.empty() || error != std::errc{} || stop != end ? 0 : value;
}

struct Descriptor {
  std::string_view Whole;
  std::string_view Name;
  std::uint16_t Type = 0;
  std::string_view Value;
};

std::optional<std::vector<Descriptor>> SplitExtendedContent(std::string_view object) {
  TAsfReader reader(object, kAsfObjectData);
  const std::uint16_t count = reader.U16();
  std::vector<Descriptor> descriptors;
  for (std::uint16_t i = 0; i < count && reader.Ok(); ++i) {
    const std::size_t start = reader.Position();
    Descriptor descriptor;
    descriptor.Name = reader.Bytes(reader.U16());
    descriptor.Type = reader.U16();
    descriptor.Value = reader.Bytes(reader.U16());
    descriptor.Whole = object.substr(start, reader.Position() - start);
    descriptors.push_back(descriptor);
  }
  if (!reader.Ok()) return std::nullopt;
  return descriptors;
}

// The TagData index of an attribute name (trimmed, ignoring case).
std::optional<std::size_t> AttributeIndex(std::string_view nameBytes) {
  std::u16string name = ReadValue(nameBytes);
  for (char16_t& c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  const auto found = std::find(kAttributeNames.begin(), kAttributeNames.end(), name);
  if (found == kAttributeNames.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kAttributeNames.begin());
}

std::optional<std::array<std::string_view, kCdCount>> SplitContentDescription(std::string_view object) {
  TAsfReader reader(object, kAsfObjectData);
  std::array<std::uint16_t, kCdCount> lengths{};
  for (std::uint16_t& length : lengths) length = reader.U16();
  std::array<std::string_view, kCdCount> strings;
  for (std::size_t i = 0; i < kCdCount; ++i) strings[i] = reader.Bytes(lengths[i]);
  if (!reader.Ok()) return std::nullopt;
  return strings;
}

void WriteObject(TAsfWriter& out, const TAsfGuid& guid, std::string_view body) {
  out.Guid(guid);
  out.U64(kAsfObjectData + body.size());
  out.Bytes(body);
}

void WriteContentDescription(TAsfWriter& out, const TContentStrings& strings) {
  TAsfWriter body;
  for (const std::string& text : strings) body.U16(static_cast<std::uint16_t>(text.size()));
  for (const std::string& text : strings) body.Bytes(text);
  WriteObject(out, kAsfContentDescription, body.Out());
}

TContentStrings NewContentStrings(const TTagData& tags, std::string_view copyright, std::string_view rating) {
  return {WideValue(tags[kTitle]), WideValue(tags[kArtist]), std::string(copyright),
          WideValue(tags[kComment]), std::string(rating)};
}

void WriteDescriptor(TAsfWriter& out, std::string_view nameBytes, std::u16string_view value) {
  const std::string valueBytes = WideValue(value);
  out.U16(static_cast<std::uint16_t>(nameBytes.size()));
  out.Bytes(nameBytes);
  out.U16(kUnicodeStringValue);
  out.U16(static_cast<std::uint16_t>(valueBytes.size()));
  out.Bytes(valueBytes);
}

void WriteExtendedContentBody(TAsfWriter& out, std::size_t count, std::string_view descriptors) {
  TAsfWriter body;
  body.U16(static_cast<std::uint16_t>(count));
  body.Bytes(descriptors);
  WriteObject(out, kAsfExtendedContentDescription, body.Out());
}

// The old descriptors in order, each string attribute of the seven with its
// new value where that differs, then the string attributes the file lacked.
bool RewriteExtendedContent(TAsfWriter& out, std::string_view object, const TTagData& tags) {
  const auto descriptors = SplitExtendedContent(object);
  if (!descriptors) return false;
  TAsfWriter body;
  std::array<bool, kTagCount> present{};
  for (const Descriptor& descriptor : *descriptors) {
    const auto index = AttributeIndex(descriptor.Name);
    if (!index || descriptor.Type != kUnicodeStringValue) {
      body.Bytes(descriptor.Whole);
      continue;
    }
    present[*index] = true;
    if (tags[*index] == ReadValue(descriptor.Value)) {
      body.Bytes(descriptor.Whole);
    } else {
      WriteDescriptor(body, descriptor.Name, tags[*index]);
    }
  }
  std::size_t count = descriptors->size();
  for (std::size_t i = 0; i < kTagCount; ++i) {
    if (present[i] || tags[i].empty()) continue;
    WriteDescriptor(body, WideValue(kAttributeNames[i]), tags[i]);
    ++count;
  }
  if (count > 0xFFFF) return false;
  WriteExtendedContentBody(out, count, body.Out());
  return true;
}

void WriteNewExtendedContent(TAsfWriter& out, const TTagData& tags) {
  TAsfWriter body;
  for (std::size_t i = 0; i < kTagCount; ++i) WriteDescriptor(body, WideValue(kAttributeNames[i]), tags[i]);
  WriteExtendedContentBody(out, kTagCount, body.Out());
}

}  // namespace

struct TWMAfile::FileData {
  std::uint64_t FileSize = 0;
  std::uint32_t MaxBitRate = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  bool HaveAudioStream = false;
  TTagData TagData;
  std::string Header;            // the whole Header Object; empty when the file is not ASF
  std::uint64_t HeaderSize = 0;  // where the header's last object ends

  bool ReadObject(const TAsfObject& object);
  bool ReadFileProperties(std::string_view object);
  bool ReadStreamProperties(std::string_view object);
  bool ReadContentDescription(std::string_view object);
  bool ReadExtendedContent(std::string_view object);
  bool ParseHeader();
  // Whether the stream is one the player plays and the header is whole.
  bool IsSavable() const;
  std::optional<std::string> BuildHeader(const TTagData& tags) const;
};

bool TWMAfile::FileData::ReadFileProperties(std::string_view object) {
  TAsfReader reader(object, kFilePropertiesMaxBitRate);
  MaxBitRate = reader.U32();
  return reader.Ok();
}

// The first audio stream gives the format; other streams are passed over.
bool TWMAfile::FileData::ReadStreamProperties(std::string_view object) {
  TAsfReader type(object, kStreamType);
  if (type.Guid() != kAsfAudioMedia || HaveAudioStream) return type.Ok();
  TAsfReader format(object, kStreamChannels);
  const std::uint16_t channels = format.U16();
  const std::uint32_t sampleRate = format.U32();
  const std::uint32_t byteRate = format.U32();
  if (!format.Ok()) return false;
  Channels = channels;
  SampleRate = sampleRate;
  ByteRate = byteRate;
  HaveAudioStream = true;
  return true;
}

bool TWMAfile::FileData::ReadContentDescription(std::string_view object) {
  const auto strings = SplitContentDescription(object);
  if (!strings) return false;
  TagData[kTitle] = ReadValue((*strings)[kCdTitle]);
  TagData[kArtist] = ReadValue((*strings)[kCdAuthor]);
  TagData[kComment] = ReadValue((*strings)[kCdDescription]);
  return true;
}

bool TWMAfile::FileData::ReadExtendedContent(std::string_view object) {
  const auto descriptors = SplitExtendedContent(object);
  if (!descriptors) return false;
  for (const Descriptor& descriptor : *descriptors) {
    const auto index = AttributeIndex(descriptor.Name);
    if (index && descriptor.Type == kUnicodeStringValue) TagData[*index] = ReadValue(descriptor.Value);
  }
  return true;
}

bool TWMAfile::FileData::ReadObject(const TAsfObject& object) {
  if (object.Guid == kAsfFileProperties) return ReadFileProperties(object.Bytes);
  if (object.Guid == kAsfStreamProperties) return ReadStreamProperties(object.Bytes);
  if (object.Guid == kAsfContentDescription) return ReadContentDescription(object.Bytes);
  if (object.Guid == kAsfExtendedContentDescription) return ReadExtendedContent(object.Bytes);
  return true;
}

bool TWMAfile::FileData::ParseHeader() {
  const auto walk = WalkAsfHeader(Header);
  if (!walk) return false;
  HeaderSize = walk->EndOfObjects;
  return std::all_of(walk->Objects.begin(), walk->Objects.end(),
                     [this](const TAsfObject& object) { return ReadObject(object); });
}

bool TWMAfile::FileData::IsSavable() const {
  return MaxBitRate >= 1 && MaxBitRate <= 319999 && Channels >= 1 && Channels <= 2 &&
         SampleRate >= 8000 && SampleRate <= 96000 && ByteRate >= 1 && ByteRate <= 39999 &&
         !Header.empty() && HeaderSize == Header.size();
}

std::optional<std::string> TWMAfile::FileData::BuildHeader(const TTagData& tags) const {
  const auto walk = WalkAsfHeader(Header);
  if (!walk) return std::nullopt;
  TAsfWriter objects;
  std::optional<std::size_t> fileSizeField;
  bool haveContent = false;
  bool haveExtended = false;
  for (const TAsfObject& object : walk->Objects) {
    if (object.Guid == kAsfFileProperties) {
      fileSizeField = objects.Out().size() + kFilePropertiesFileSize;
      objects.Bytes(object.Bytes);
    } else if (object.Guid == kAsfContentDescription) {
      const auto old = SplitContentDescription(object.Bytes);
      if (!old) return std::nullopt;
      WriteContentDescription(objects, NewContentStrings(tags, (*old)[kCdCopyright], (*old)[kCdRating]));
      haveContent = true;
    } else if (object.Guid == kAsfExtendedContentDescription) {
      if (!RewriteExtendedContent(objects, object.Bytes, tags)) return std::nullopt;
      haveExtended = true;
    } else {
      objects.Bytes(object.Bytes);
    }
  }
  std::uint32_t count = static_cast<std::uint32_t>(walk->Objects.size());
  const bool anyValue = std::any_of(tags.begin(), tags.end(), [](const auto& tag) { return !tag.empty(); });
  if (!haveContent && anyValue) {
    WriteContentDescription(objects, NewContentStrings(tags, WideValue(u""), WideValue(u"")));
    ++count;
  }
  if (!haveExtended && anyValue) {
    WriteNewExtendedContent(objects, tags);
    ++count;
  }
  const std::uint64_t newHeaderSize = kAsfHeaderObjects + objects.Out().size();
  TAsfWriter header;
  header.Guid(kAsfHeaderObject);
  header.U64(newHeaderSize);
  header.U32(count);
  header.Bytes(walk->Reserved);
  header.Bytes(objects.Out());
  if (fileSizeField) {
    // The File Properties Object states the file's size, which the new header changes.
    TAsfWriter fileSize;
    fileSize.U64(newHeaderSize + (FileSize - HeaderSize));
    header.Out().replace(kAsfHeaderObjects + *fileSizeField, fileSize.Out().size(), fileSize.Out());
  }
  return header.Out();
}

namespace {

// The work record of a file whose first bytes are start, fetching the whole
// Header Object through readHeader(size) when the file is ASF.
template <class ReadHeader>
std::optional<TWMAfile::FileData> ReadData(std::uint64_t fileSize, std::string_view start,
                                           ReadHeader readHeader) {
  TWMAfile::FileData data;
  data.FileSize = fileSize;
  if (!StartsWithAsfHeader(start)) return data;
  const auto headerSize = AsfHeaderSize(start, fileSize, kMaxHeaderBytes);
  if (!headerSize) return std::nullopt;
  std::optional<std::string> header = readHeader(*headerSize);
  if (!header || header->size() != *headerSize) return std::nullopt;
  data.Header = std::move(*header);
  if (!data.ParseHeader()) return std::nullopt;
  return data;
}

// Raises platform::EInOutError when the file cannot be opened.
std::optional<TWMAfile::FileData> ReadFileData(const std::string& fileName) {
  platform::File file = OpenTagFileForReading(fileName);
  const auto size = file.size();
  const auto start = ReadTagBytes(file, 0, kAsfHeaderObjects);
  if (!size || !start) return std::nullopt;
  return ReadData(*size, *start, [&file](std::uint64_t headerSize) {
    return ReadTagBytes(file, 0, static_cast<std::size_t>(headerSize));
  });
}

}  // namespace

TWMAfile::TWMAfile() { Clear(); }

void TWMAfile::Clear() {
  valid_ = false;
  fileSize_ = 0;
  channelModeId_ = 0;
  sampleRate_ = 0;
  duration_ = 0;
  bitRate_ = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  Track = 0;
  Year.clear();
  Genre.clear();
  Comment.clear();
}

void TWMAfile::Apply(const FileData& data) {
  valid_ = true;
  fileSize_ = data.FileSize;
  channelModeId_ = static_cast<std::uint8_t>(data.Channels);
  sampleRate_ = data.SampleRate;
  duration_ = data.MaxBitRate == 0 ? 0.0 : static_cast<double>(data.FileSize) * 8.0 / data.MaxBitRate;
  bitRate_ = static_cast<std::uint32_t>(std::uint64_t{data.ByteRate} * 8 / 1000);
  Title = data.TagData[kTitle];
  Artist = data.TagData[kArtist];
  Album = data.TagData[kAlbum];
  Track = WholeNumber(data.TagData[kTrack]);
  Year = data.TagData[kYear];
  Genre = data.TagData[kGenre];
  Comment = data.TagData[kComment];
}

bool TWMAfile::ReadFromFile(const std::string& fileName) {
  Clear();
  fileName_ = fileName;
  try {
    const auto data = ReadFileData(fileName);
    if (!data) return false;
    Apply(*data);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TWMAfile::ReadFromMemory(std::string_view fileBytes) {
  Clear();
  const auto data = ReadData(fileBytes.size(), fileBytes.substr(0, kAsfHeaderObjects),
                             [fileBytes](std::uint64_t headerSize) {
                               return std::optional<std::string>(fileBytes.substr(0, headerSize));
                             });
  if (!data) return false;
  Apply(*data);
  return true;
}

bool TWMAfile::Save(const std::string& fileName) {
  const auto data = ReadFileData(fileName);
  if (!data || !data->IsSavable()) return false;
  const TTagData tags = {Title, Artist, Album, Widen(std::to_string(Track)), Year, Genre, Comment};
  const auto header = data->BuildHeader(tags);
  if (!header || !ClearTagFileAttributes(fileName)) return false;
  const auto written = RewriteTagFileHead(fileName, *header, data->HeaderSize);
  if (!written) return false;
  fileName_ = *written;
  return true;
}

bool TWMAfile::SaveToFile(const std::string& fileName) {
  fileName_ = fileName;
  try {
    if (!Save(fileName)) fileName_.clear();
  } catch (const std::exception&) {
    fileName_.clear();
  }
  return !fileName_.empty();
}

void TWMAfile::SetTrack(std::string_view value) { Track = WholeNumber(Widen(value)); }

void TWMAfile::GetTrackText(std::string& text) const {
  text = Track == 0 ? std::string() : std::to_string(Track);
}
