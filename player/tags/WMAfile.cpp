#include "player/tags/WMAfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <exception>
#include <optional>
#include <vector>

#include "player/tags/AsfAttributes.h"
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

// The fields, in the order of the attribute names the Extended Content
// Description holds them under.
enum TagIndex { kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment, kTagCount };
using TTagData = std::array<std::u16string, kTagCount>;
using TChangedFields = std::array<bool, kTagCount>;
constexpr std::array<std::u16string_view, kTagCount> kAttributeNames = {
    u"WM/TITLE", u"WM/AUTHOR", u"WM/ALBUMTITLE", u"WM/TRACK", u"WM/YEAR", u"WM/GENRE", u"WM/DESCRIPTION"};
// The track number as current tools store it (a number or a text), read
// when the file has no text "WM/TRACK".
constexpr std::size_t kTrackNumber = kTagCount;
// Every name an attribute of a field goes by (upper case): the seven, the
// Content Description's own names (under which attributes too long for it
// or given a language are stored), and the track number.
struct TAttributeName {
  std::u16string_view Name;
  std::size_t Field;
};
constexpr std::array<TAttributeName, kTagCount + 4> kFieldNames = {{
    {u"WM/TITLE", kTitle}, {u"WM/AUTHOR", kArtist}, {u"WM/ALBUMTITLE", kAlbum}, {u"WM/TRACK", kTrack},
    {u"WM/YEAR", kYear}, {u"WM/GENRE", kGenre}, {u"WM/DESCRIPTION", kComment}, {u"TITLE", kTitle},
    {u"AUTHOR", kArtist}, {u"DESCRIPTION", kComment}, {u"WM/TRACKNUMBER", kTrackNumber},
}};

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

// Whether a stored name (UTF-16LE), trimmed of blanks and control
// characters, is the upper-case name ignoring case. Every header's names
// pass here: nothing is copied.
bool IsName(std::string_view nameBytes, std::u16string_view name) {
  const auto unit = [nameBytes](std::size_t i) {
    return static_cast<char16_t>(static_cast<std::uint8_t>(nameBytes[2 * i]) |
                                 (static_cast<std::uint8_t>(nameBytes[2 * i + 1]) << 8));
  };
  std::size_t begin = 0;
  std::size_t end = nameBytes.size() / 2;
  while (begin < end && IsBlankOrControl(unit(begin))) ++begin;
  while (end > begin && IsBlankOrControl(unit(end - 1))) --end;
  if (end - begin != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = unit(begin + i);
    if ((c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c) != name[i]) return false;
  }
  return true;
}

// The field an attribute name stands for (trimmed, ignoring case).
std::optional<std::size_t> FieldOf(std::string_view nameBytes) {
  for (const TAttributeName& known : kFieldNames) {
    if (IsName(nameBytes, known.Name)) return known.Field;
  }
  return std::nullopt;
}

// The field a Unicode string attribute holds.
std::optional<std::size_t> StringFieldOf(const TAsfAttribute& attribute) {
  const auto field = FieldOf(attribute.Name);
  if (!field || *field == kTrackNumber || attribute.Type != kAsfUnicodeString) return std::nullopt;
  return field;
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

// The Content Description's strings with the changed fields' new values; the
// others keep their bytes, so an untouched long text stays whole.
TContentStrings NewContentStrings(const TTagData& tags, const TChangedFields& changed,
                                  const std::array<std::string_view, kCdCount>& old) {
  const auto string = [&](ContentString index, TagIndex field) {
    return changed[field] ? WideValue(tags[field]) : std::string(old[index]);
  };
  return {string(kCdTitle, kTitle), string(kCdAuthor, kArtist), std::string(old[kCdCopyright]),
          string(kCdDescription, kComment), std::string(old[kCdRating])};
}

// The attribute list again, each string attribute of a changed field with
// the new value; how many of them changed.
std::size_t RewriteAttributes(TAsfWriter& out, const std::vector<TAsfAttribute>& attributes,
                              TAsfAttributeList list, const TTagData& tags, const TChangedFields& changed) {
  std::size_t rewritten = 0;
  for (const TAsfAttribute& attribute : attributes) {
    const auto field = StringFieldOf(attribute);
    if (field && changed[*field]) {
      WriteAsfStringAttribute(out, list, attribute.Place, attribute.Name, WideValue(tags[*field]));
      ++rewritten;
    } else {
      out.Bytes(attribute.Whole);
    }
  }
  return rewritten;
}

// The old descriptors in order, those of changed fields with their new
// values, then the string attributes of the seven that the object lacked.
bool RewriteExtendedContent(TAsfWriter& out, std::string_view object, const TTagData& tags,
                            const TChangedFields& changed) {
  const auto descriptors = SplitAsfAttributes(object, TAsfAttributeList::kDescriptors);
  if (!descriptors) return false;
  TAsfWriter body;
  RewriteAttributes(body, *descriptors, TAsfAttributeList::kDescriptors, tags, changed);
  std::array<bool, kTagCount> present{};
  for (const TAsfAttribute& descriptor : *descriptors) {
    if (const auto field = StringFieldOf(descriptor)) present[*field] = true;
  }
  std::size_t count = descriptors->size();
  for (std::size_t i = 0; i < kTagCount; ++i) {
    if (present[i] || tags[i].empty()) continue;
    WriteAsfStringAttribute(body, TAsfAttributeList::kDescriptors, {}, WideValue(kAttributeNames[i]),
                            WideValue(tags[i]));
    ++count;
  }
  if (count > 0xFFFF) return false;
  WriteAsfAttributeObject(out, kAsfExtendedContentDescription, count, body.Out());
  return true;
}

void WriteNewExtendedContent(TAsfWriter& out, const TTagData& tags) {
  TAsfWriter body;
  for (std::size_t i = 0; i < kTagCount; ++i) {
    WriteAsfStringAttribute(body, TAsfAttributeList::kDescriptors, {}, WideValue(kAttributeNames[i]),
                            WideValue(tags[i]));
  }
  WriteAsfAttributeObject(out, kAsfExtendedContentDescription, kTagCount, body.Out());
}

bool IsMetadataObject(const TAsfObject& object) {
  return object.Guid == kAsfMetadata || object.Guid == kAsfMetadataLibrary;
}

// The Header Extension Object with the records of changed fields in its
// metadata objects rewritten; nothing when none is, or when it is damaged
// (it is then copied as it is).
std::optional<std::string> RewriteExtension(std::string_view extension, const TTagData& tags,
                                            const TChangedFields& changed) {
  const auto objects = WalkAsfExtension(extension);
  if (!objects) return std::nullopt;
  TAsfWriter data;
  std::size_t rewritten = 0;
  for (const TAsfObject& object : *objects) {
    const auto records = IsMetadataObject(object)
                             ? SplitAsfAttributes(object.Bytes, TAsfAttributeList::kRecords)
                             : std::nullopt;
    if (!records) {
      data.Bytes(object.Bytes);
      continue;
    }
    TAsfWriter body;
    rewritten += RewriteAttributes(body, *records, TAsfAttributeList::kRecords, tags, changed);
    WriteAsfAttributeObject(data, object.Guid, records->size(), body.Out());
  }
  if (rewritten == 0) return std::nullopt;
  TAsfWriter body;
  body.Bytes(extension.substr(kAsfExtensionReserved, kAsfExtensionDataSize - kAsfExtensionReserved));
  body.U32(static_cast<std::uint32_t>(data.Out().size()));
  body.Bytes(data.Out());
  TAsfWriter out;
  WriteObject(out, kAsfHeaderExtension, body.Out());
  return out.Out();
}

}  // namespace

struct TWMAfile::FileData {
  std::uint64_t FileSize = 0;
  std::uint32_t MaxBitRate = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SampleRate = 0;
  std::uint32_t ByteRate = 0;
  bool HaveAudioStream = false;
  // The fields as read: from the description objects in file order, then,
  // for a field they leave empty, the first text of the metadata objects.
  TTagData TagData;
  TTagData MetadataTags;
  bool HaveTrackText = false;             // some string "WM/TRACK" was read
  std::optional<int> TrackNumber;         // the first "WM/TrackNumber"
  std::string Header;            // the whole Header Object; empty when the file is not ASF
  std::uint64_t HeaderSize = 0;  // where the header's last object ends

  bool ReadObject(const TAsfObject& object);
  bool ReadFileProperties(std::string_view object);
  bool ReadStreamProperties(std::string_view object);
  bool ReadContentDescription(std::string_view object);
  bool ReadAttributes(std::string_view object, TAsfAttributeList list, bool metadata);
  void ReadExtension(std::string_view object);
  void ReadAttribute(const TAsfAttribute& attribute, bool metadata);
  bool ParseHeader();
  int Track() const;
  // Whether the stream is one the player plays and the header is whole.
  bool IsSavable() const;
  std::optional<std::string> BuildHeader(const TTagData& tags, const TChangedFields& changed) const;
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

void TWMAfile::FileData::ReadAttribute(const TAsfAttribute& attribute, bool metadata) {
  const auto field = FieldOf(attribute.Name);
  if (field == kTrackNumber) {
    const auto number = attribute.Type == kAsfUnicodeString
                            ? std::optional<std::uint64_t>(WholeNumber(ReadValue(attribute.Value)))
                            : AsfNumber(attribute);
    if (!TrackNumber && number) TrackNumber = *number <= INT_MAX ? static_cast<int>(*number) : 0;
    return;
  }
  if (!field || attribute.Type != kAsfUnicodeString) return;
  HaveTrackText = HaveTrackText || *field == kTrack;
  std::u16string value = ReadValue(attribute.Value);
  if (!metadata) {
    TagData[*field] = std::move(value);
  } else if (MetadataTags[*field].empty()) {
    MetadataTags[*field] = std::move(value);
  }
}

bool TWMAfile::FileData::ReadAttributes(std::string_view object, TAsfAttributeList list, bool metadata) {
  const auto attributes = SplitAsfAttributes(object, list);
  if (!attributes) return false;
  for (const TAsfAttribute& attribute : *attributes) ReadAttribute(attribute, metadata);
  return true;
}

// The metadata objects are read where they can be; damage there (an object
// no tag field depends on) leaves the rest of the header readable.
void TWMAfile::FileData::ReadExtension(std::string_view object) {
  const auto objects = WalkAsfExtension(object);
  if (!objects) return;
  for (const TAsfObject& inner : *objects) {
    if (IsMetadataObject(inner)) ReadAttributes(inner.Bytes, TAsfAttributeList::kRecords, true);
  }
}

bool TWMAfile::FileData::ReadObject(const TAsfObject& object) {
  if (object.Guid == kAsfFileProperties) return ReadFileProperties(object.Bytes);
  if (object.Guid == kAsfStreamProperties) return ReadStreamProperties(object.Bytes);
  if (object.Guid == kAsfContentDescription) return ReadContentDescription(object.Bytes);
  if (object.Guid == kAsfExtendedContentDescription) {
    return ReadAttributes(object.Bytes, TAsfAttributeList::kDescriptors, false);
  }
  if (object.Guid == kAsfHeaderExtension) ReadExtension(object.Bytes);
  return true;
}

bool TWMAfile::FileData::ParseHeader() {
  const auto walk = WalkAsfHeader(Header);
  if (!walk) return false;
  HeaderSize = walk->EndOfObjects;
  const bool read = std::all_of(walk->Objects.begin(), walk->Objects.end(),
                                [this](const TAsfObject& object) { return ReadObject(object); });
  for (std::size_t i = 0; i < kTagCount; ++i) {
    if (TagData[i].empty()) TagData[i] = MetadataTags[i];
  }
  return read;
}

int TWMAfile::FileData::Track() const {
  return HaveTrackText || !TrackNumber ? WholeNumber(TagData[kTrack]) : *TrackNumber;
}

bool TWMAfile::FileData::IsSavable() const {
  return MaxBitRate >= 1 && MaxBitRate <= 319999 && Channels >= 1 && Channels <= 2 &&
         SampleRate >= 8000 && SampleRate <= 96000 && ByteRate >= 1 && ByteRate <= 39999 &&
         !Header.empty() && HeaderSize == Header.size();
}

std::optional<std::string> TWMAfile::FileData::BuildHeader(const TTagData& tags,
                                                           const TChangedFields& changed) const {
  const auto walk = WalkAsfHeader(Header);
  if (!walk) return std::nullopt;
  TAsfWriter objects;
  std::optional<std::size_t> fileSizeField;
  bool haveContent = false;
  bool haveExtended = false;
  const bool contentChanged = changed[kTitle] || changed[kArtist] || changed[kComment];
  for (const TAsfObject& object : walk->Objects) {
    if (object.Guid == kAsfFileProperties) {
      fileSizeField = objects.Out().size() + kFilePropertiesFileSize;
      objects.Bytes(object.Bytes);
    } else if (object.Guid == kAsfContentDescription) {
      const auto old = SplitContentDescription(object.Bytes);
      if (!old) return std::nullopt;
      if (contentChanged) {
        WriteContentDescription(objects, NewContentStrings(tags, changed, *old));
      } else {
        objects.Bytes(object.Bytes);
      }
      haveContent = true;
    } else if (object.Guid == kAsfExtendedContentDescription) {
      if (!RewriteExtendedContent(objects, object.Bytes, tags, changed)) return std::nullopt;
      haveExtended = true;
    } else if (object.Guid == kAsfHeaderExtension) {
      objects.Bytes(RewriteExtension(object.Bytes, tags, changed).value_or(std::string(object.Bytes)));
    } else {
      objects.Bytes(object.Bytes);
    }
  }
  std::uint32_t count = static_cast<std::uint32_t>(walk->Objects.size());
  const bool anyValue = std::any_of(tags.begin(), tags.end(), [](const auto& tag) { return !tag.empty(); });
  if (!haveContent && anyValue) {
    WriteContentDescription(objects, {WideValue(tags[kTitle]), WideValue(tags[kArtist]), WideValue(u""),
                                      WideValue(tags[kComment]), WideValue(u"")});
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

std::optional<TWMAfile::FileData> ReadMemoryData(std::string_view fileBytes) {
  return ReadData(fileBytes.size(), fileBytes.substr(0, kAsfHeaderObjects), [fileBytes](std::uint64_t headerSize) {
    return std::optional<std::string>(fileBytes.substr(0, headerSize));
  });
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
  Track = data.Track();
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
  const auto data = ReadMemoryData(fileBytes);
  if (!data) return false;
  Apply(*data);
  return true;
}

// A field changed when it differs from what the file reads as; the places
// of the others keep their bytes.
std::optional<std::string> TWMAfile::NewHeader(const FileData& data) const {
  if (!data.IsSavable()) return std::nullopt;
  const TTagData tags = {Title, Artist, Album, Widen(std::to_string(Track)), Year, Genre, Comment};
  TChangedFields changed{};
  for (std::size_t i = 0; i < kTagCount; ++i) {
    changed[i] = i == kTrack ? Track != data.Track() : tags[i] != data.TagData[i];
  }
  return data.BuildHeader(tags, changed);
}

std::string TWMAfile::HeaderToSave(std::string_view fileBytes) const {
  const auto data = ReadMemoryData(fileBytes);
  return data ? NewHeader(*data).value_or("") : std::string{};
}

bool TWMAfile::Save(const std::string& fileName) {
  const auto data = ReadFileData(fileName);
  if (!data) return false;
  const auto header = NewHeader(*data);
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
