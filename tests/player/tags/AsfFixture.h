/*
 * Builds small ASF files in memory for the WMA tag tests, and runs mutagen through Python to write
 * tags into such files and read them back. Le and Object are the building blocks: each object is a
 * GUID, a little-endian 64-bit size that counts its own 24-byte prefix, then a body. MakeAsf puts
 * file and stream properties, optional content and extended content descriptions, and any extra
 * objects inside one Header Object, then appends a Data Object holding the layout's audio.
 * ReadWithMutagen returns the tags, the stream info and a hash of everything after the header, so
 * tests can check that tag edits left the audio untouched.
 */
#pragma once
// Small ASF (WMA) files built byte by byte for the WMA tag tests, and
// mutagen's ASF reader and writer as the independent check.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "player/tags/AsfHeader.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/DebianPython.h"
#include "tests/support/OutsideTools.h"

namespace asftest {

inline constexpr TAsfGuid kDataObject = MakeAsfGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
inline constexpr TAsfGuid kPaddingObject = MakeAsfGuid(0x1806D474, 0xCADF, 0x4509, 0xA4BA9AABCB96AAE8);
inline constexpr TAsfGuid kVideoMedia = MakeAsfGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD00805F5B44A0);

// Writes the lowest byte first and drops any bits above size bytes, so Le(0x0161, 2) gives the
// bytes 0x61 then 0x01.
inline std::string Le(std::uint64_t value, int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

inline std::string GuidBytes(const TAsfGuid& guid) { return std::string(guid.begin(), guid.end()); }

inline std::string Object(const TAsfGuid& guid, const std::string& body) {
  // The size counts the 16-byte GUID, the 8-byte size field and the body, so a 10-byte body gives
  // a size of 34.
  return GuidBytes(guid) + Le(24 + body.size(), 8) + body;
}

// UTF-16LE with a terminating NUL.
inline std::string Wide(const std::u16string& text) {
  std::string bytes;
  // Each code unit becomes two bytes and the NUL is counted, so u"Hi" gives 6 bytes.
  for (const char16_t c : text + u'\0') bytes += Le(c, 2);
  return bytes;
}

inline std::string Descriptor(const std::u16string& name, std::uint16_t type, const std::string& value) {
  // The name length is a byte count that includes the NUL, and both length fields are 16-bit, so
  // values longer than 65535 bytes would wrap.
  return Le(Wide(name).size(), 2) + Wide(name) + Le(type, 2) + Le(value.size(), 2) + value;
}

inline std::string StringDescriptor(const std::u16string& name, const std::u16string& value) {
  return Descriptor(name, 0, Wide(value));
}

struct AsfLayout {
  std::uint16_t channels = 2;
  std::uint32_t sampleRate = 44100;
  std::uint32_t byteRate = 16000;
  std::uint32_t maxBitRate = 128000;
  // Title, author, copyright, description, rating.
  std::optional<std::array<std::u16string, 5>> content = std::nullopt;
  // Each entry is a finished Descriptor. With nullopt no object is written; an empty vector writes
  // the object with a count of 0.
  std::optional<std::vector<std::string>> descriptors = std::nullopt;
  // Complete objects, placed inside the header after the description objects and counted in its
  // object count.
  std::vector<std::string> extraObjects = {};
  std::string audio = std::string(600, '\x5A') + "end of audio";
};

inline std::string FileProperties(std::uint32_t maxBitRate) {
  std::string body(16, '\x11');       // file ID
  body += Le(0, 8);                   // file size, filled in by MakeAsf
  body += Le(0, 8) + Le(1, 8);        // creation date, data packets
  body += Le(30000000, 8) + Le(30000000, 8) + Le(0, 8);  // play and send duration, preroll
  // Flags 2, minimum and maximum packet size 3200, then the maximum bitrate.
  body += Le(2, 4) + Le(3200, 4) + Le(3200, 4) + Le(maxBitRate, 4);
  return Object(kAsfFileProperties, body);
}

inline std::string StreamProperties(const TAsfGuid& type, std::uint16_t channels, std::uint32_t rate,
                                    std::uint32_t byteRate) {
  const std::string format = Le(0x0161, 2) + Le(channels, 2) + Le(rate, 4) + Le(byteRate, 4) + Le(4, 2) +
                             Le(16, 2) + Le(0, 2);
  std::string body = GuidBytes(type) + std::string(16, '\0') + Le(0, 8);
  // Type-specific data length, error correction length 0, flags 1, 4 reserved bytes, then the
  // format block.
  body += Le(format.size(), 4) + Le(0, 4) + Le(1, 2) + Le(0, 4) + format;
  return Object(kAsfStreamProperties, body);
}

inline std::string MakeAsf(const AsfLayout& layout) {
  std::vector<std::string> objects = {FileProperties(layout.maxBitRate),
                                      StreamProperties(kAsfAudioMedia, layout.channels, layout.sampleRate,
                                                       layout.byteRate)};
  if (layout.content) {
    std::string lengths;
    std::string strings;
    for (const std::u16string& text : *layout.content) {
      // All five byte lengths come first and the strings follow in the same order; an empty string
      // still has a length of 2 for its NUL.
      lengths += Le(Wide(text).size(), 2);
      strings += Wide(text);
    }
    objects.push_back(Object(kAsfContentDescription, lengths + strings));
  }
  if (layout.descriptors) {
    std::string body = Le(layout.descriptors->size(), 2);
    for (const std::string& descriptor : *layout.descriptors) body += descriptor;
    objects.push_back(Object(kAsfExtendedContentDescription, body));
  }
  objects.insert(objects.end(), layout.extraObjects.begin(), layout.extraObjects.end());
  std::string all;
  for (const std::string& object : objects) all += object;
  // The GUID, size, count and two reserved bytes take 30 bytes, so the header size is 30 plus the
  // size of its objects.
  std::string header = GuidBytes(kAsfHeaderObject) + Le(30 + all.size(), 8) + Le(objects.size(), 4) + "\x01\x02" + all;
  // The data body has a 26-byte prefix (file ID, packet count 1, two reserved bytes) before the
  // audio.
  const std::string data = Object(kDataObject, std::string(16, '\x11') + Le(1, 8) + "\x01\x01" + layout.audio);
  // File Properties is the first object at offset 30; its 24-byte prefix and 16-byte file ID place
  // the file size at 70. It is patched last because it needs the total, e.g. a 500-byte header and
  // 650 bytes of data give 1150.
  header.replace(30 + 40, 8, Le(header.size() + data.size(), 8));
  return header + data;
}

// The Header Object's size as a file states it.
inline std::uint64_t HeaderSize(const std::string& file) {
  std::uint64_t size = 0;
  // Reads bytes 16 to 23 little-endian, from the most significant byte down; at() throws if the
  // file is shorter than 24 bytes.
  for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(file.at(16 + i));
  return size;
}

// A WMA file ffmpeg made (tests/fixtures/wma/make.sh), copied to the host path.
inline void CopyFfmpegFixture(const std::string& name, const std::string& hostPath) {
  const std::string bytes = sim::ReadHostFile(std::string(LUMIVOX_TEST_FIXTURES) + "/wma/" + name);
  // A failed ASSERT returns from this void function, so nothing is written for a missing or empty
  // fixture.
  ASSERT_FALSE(bytes.empty()) << name;
  sim::WriteHostFile(hostPath, bytes);
}

// Sets attributes with mutagen: each pair is a key and a Python expression
// (mutagen.asf names in scope), e.g. {"WM/Track", "ASFDWordAttribute(3)"}.
inline void TagWithMutagen(const std::string& hostPath, const std::vector<std::pair<std::string, std::string>>& tags) {
  std::vector<std::string> args = {hostPath};
  // The arguments are the path followed by key and expression pairs, which the script splits back
  // apart with a[::2] and a[1::2]. Each key is set to a one-element list, which replaces any
  // values it already had.
  for (const auto& [key, value] : tags) args.insert(args.end(), {key, value});
  const std::string command = sim::DebianPythonCommand(
      "import sys\nimport mutagen.asf as m\nf=m.ASF(sys.argv[1])\n"
      "a=sys.argv[2:]\n"
      "for k,e in zip(a[::2],a[1::2]): f[k]=[eval(e,vars(m))]\n"
      "f.save()\n",
      args);
  ASSERT_EQ(sim::RunCommand(command).status, 0) << command;
}

// What mutagen reads: each attribute by its key, its values joined by "|"
// (numbers as "dword:N"), and "info.channels", "info.sample_rate",
// "info.bitrate" and "audio" (a hash of everything after the header).
inline std::map<std::string, std::string> ReadWithMutagen(const std::string& hostPath) {
  const std::string script =
      "import sys\nimport mutagen.asf as m\nf=m.ASF(sys.argv[1])\n"
      "def v(x):\n"
      "  return 'dword:%d'%x.value if isinstance(x,m.ASFDWordAttribute) else str(x)\n"
      "print('info.channels\\t%d'%f.info.channels)\n"
      "print('info.sample_rate\\t%d'%f.info.sample_rate)\n"
      "print('info.bitrate\\t%d'%f.info.bitrate)\n"
      "import hashlib,struct\nd=open(sys.argv[1],'rb').read()\n"
      "print('audio\\t'+hashlib.sha256(d[struct.unpack('<Q',d[16:24])[0]:]).hexdigest())\n"
      "for k,vals in f.tags.as_dict().items(): print(k+'\\t'+'|'.join(v(x) for x in vals))\n";
  const auto result = sim::RunCommand(sim::DebianPythonCommand(script, {hostPath}));
  // An EXPECT lets the test go on and parse whatever output was printed.
  EXPECT_EQ(result.status, 0) << result.out;
  return tagtest::TabSeparatedValues(result.out);
}

}  // namespace asftest
