/*
 * Tests TID3v2 against tags built byte by byte with the helpers below, and against tags written
 * and read by mutagen. The read tests compare every field getter, through file and memory, with
 * the expected values. Fields missing from an expectation must be empty. The write tests go
 * through the ID3v2Write fixture, whose Written() also checks mutagen's hash of the audio between
 * the tags. That checks both that edits keep other frames and that the bytes after the tag never
 * change.
 */
#include "player/tags/ID3v2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "player/tags/TagUpdate.h"
#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"

namespace {

using tagtest::TagFolder;

std::string BigEndian(std::uint32_t value, int width) {
  std::string out;
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>(value >> (8 * i)));
  return out;
}

// Seven bits per byte, lowest group in the last byte. For example, 300 = 2 × 128 + 44 gives the
// bytes 0, 0, 2, 44.
std::string Syncsafe(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= 7) out[i] = static_cast<char>(value & 0x7F);
  return out;
}

// A v2.2 frame: a three-character id, a 3-byte size and no flags.
std::string F22(const std::string& id, const std::string& content) {
  return id + BigEndian(static_cast<std::uint32_t>(content.size()), 3) + content;
}
// A v2.3 frame: a plain 4-byte size, then 2 flag bytes.
std::string F23(const std::string& id, const std::string& content, std::uint16_t flags = 0) {
  return id + BigEndian(static_cast<std::uint32_t>(content.size()), 4) + BigEndian(flags, 2) +
         content;
}
// A v2.4 frame: the same layout as v2.3, but with a syncsafe size.
std::string F24(const std::string& id, const std::string& content, std::uint16_t flags = 0) {
  return id + Syncsafe(static_cast<std::uint32_t>(content.size())) + BigEndian(flags, 2) + content;
}
// Text content with encoding byte 0 (ISO-8859-1) in front.
std::string Text(const std::string& text) { return std::string(1, '\0') + text; }

// A tag of the version around the frames, its size field counting them and
// the padding, followed by some audio bytes.
std::string TagFile(int version, const std::string& frames, std::uint8_t flags = 0,
                    std::size_t padding = 16) {
  const std::string body = frames + std::string(padding, '\0');
  // The header's size counts the frames and the padding but not the 10-byte header. The 64 bytes
  // of 0xFF after the tag act as audio, and some tests cut them off before prepending the tag to
  // real audio.
  return "ID3" + std::string(1, static_cast<char>(version)) + std::string(1, '\0') +
         std::string(1, static_cast<char>(flags)) +
         Syncsafe(static_cast<std::uint32_t>(body.size())) + body + std::string(64, '\xFF');
}

// The track comes through GetTrackText, so an absent track compares as "" rather than "0".
std::map<std::string, std::string> Fields(const TID3v2& tag) {
  std::string track;
  tag.GetTrackText(track);
  return {{"title", tag.Title()},       {"artist", tag.Artist()},     {"album", tag.Album()},
          {"track", track},             {"year", tag.Year()},         {"genre", tag.Genre()},
          {"comment", tag.Comment()},   {"composer", tag.Composer()}, {"encoder", tag.Encoder()},
          {"copyright", tag.Copyright()}, {"language", tag.Language()}, {"link", tag.Link()}};
}

// Expects the named fields to hold the values and every other field to be empty.
void ExpectFields(const TID3v2& tag, const std::map<std::string, std::string>& expected) {
  for (const auto& [name, value] : Fields(tag)) {
    const auto it = expected.find(name);
    EXPECT_EQ(value, it == expected.end() ? std::string{} : it->second) << name;
  }
}

struct BytesCase {
  const char* name;
  std::string file;
  std::map<std::string, std::string> fields;
};
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }


class ID3v2ReadBytes : public ::testing::TestWithParam<BytesCase> {};

// Both ReadFromFile and ReadFromMemory must produce identical fields for the same bytes.
TEST_P(ID3v2ReadBytes, ReadsTheFieldsFromFileAndMemory) {
  const BytesCase& c = GetParam();
  TagFolder folder;
  sim::WriteHostFile(folder.host("t.mp3"), c.file);
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("t.mp3")));
  EXPECT_TRUE(tag.Exists());
  ExpectFields(tag, c.fields);
  TID3v2 memory;
  ASSERT_TRUE(memory.ReadFromMemory(c.file));
  EXPECT_EQ(Fields(memory), Fields(tag));
}

const std::string kLong(300, 'L');
const std::string kHuge(70000, 'H');

// In V22, the genre "(9)" maps to Metal and "3/9" keeps only 3. In V23 the extended-header size
// (6) excludes its own 4 bytes, while in V24 the syncsafe 6 includes them. A TPE1 size of
// 0x7FFFFFFF stops the scan, keeping the title read before it. A zero-size frame is stepped over,
// and a 70000-byte value is cut to 65535.
INSTANTIATE_TEST_SUITE_P(
    Cases, ID3v2ReadBytes,
    ::testing::Values(
        BytesCase{"V22",
                  TagFile(2, F22("TT2", Text("Title")) + F22("TP1", Text("Artist")) +
                                 F22("TAL", Text("Album")) + F22("TRK", Text("3/9")) +
                                 F22("TYE", Text("1998")) + F22("TCO", Text("(9)")) +
                                 F22("COM", std::string("\0eng\0Hi", 7)) +
                                 F22("WXX", std::string("\0d\0http://x", 11))),
                  {{"title", "Title"}, {"artist", "Artist"}, {"album", "Album"}, {"track", "3"},
                   {"year", "1998"}, {"genre", "Metal"}, {"comment", "Hi"}, {"link", "http://x"}}},
        BytesCase{"V23ExtendedHeaderIsSkipped",
                  TagFile(3, BigEndian(6, 4) + std::string(6, '\0') + F23("TIT2", Text("T")), 0x40),
                  {{"title", "T"}}},
        BytesCase{"V24ExtendedHeaderIsSkipped",
                  TagFile(4, Syncsafe(6) + std::string("\x01\x00", 2) + F24("TIT2", Text("T")), 0x40),
                  {{"title", "T"}}},
        BytesCase{"V24FooterCounts",
                  TagFile(4, F24("TIT2", Text("T")), 0x10, 16) , {{"title", "T"}}},
        BytesCase{"FrameRunningPastTheTagEndsTheScan",
                  TagFile(3, F23("TIT2", Text("T")) + "TPE1\x7F\xFF\xFF\xFF" + std::string(2, '\0') + "A"),
                  {{"title", "T"}}},
        BytesCase{"ZeroSizeFrameIsStepped",
                  TagFile(3, F23("TXXX", "") + F23("TIT2", Text("T"))), {{"title", "T"}}},
        BytesCase{"LongFrameIsReadWholeAndTheNextFound",
                  TagFile(3, F23("TIT2", Text(kLong)) + F23("TPE1", Text("A"))),
                  {{"title", kLong}, {"artist", "A"}}},
        BytesCase{"ValueIsCappedAt64KiB", TagFile(3, F23("TIT2", Text(kHuge))),
                  {{"title", kHuge.substr(0, 65535)}}},
        BytesCase{"Encodings",
                  TagFile(3, F23("TIT2", std::string("\x01\xFF\xFEH\0i\0", 7)) +
                                 F23("TPE1", std::string("\x01\xFE\xFF\0A\0\xE9", 7)) +
                                 F23("TALB", std::string("\x02\0B\0c", 5)) +
                                 F23("TCOM", "\x03" "Caf\xC3\xA9") +
                                 F23("TENC", std::string("\x01\xFF\xFE\x2D\x4E", 5))),
                  {{"title", "Hi"}, {"artist", "A\xE9"}, {"album", "Bc"}, {"composer", "Caf\xE9"},
                   {"encoder", "?"}}},
        BytesCase{"SecondSources",
                  TagFile(3, F23("TIT2", std::string("\x01H\0i\0", 5)) + F23("TIT1", Text("Group")) +
                                 F23("TOPE", Text("Orig")) + F23("TOAL", Text("OAlb")) +
                                 F23("TDRC", Text("2004-05-06"))),
                  {{"title", "Group"}, {"artist", "Orig"}, {"album", "OAlb"}, {"year", "2004"}}},
        BytesCase{"TrackAndGenreForms",
                  TagFile(3, F23("TRCK", Text(" 7/12 ")) + F23("TCON", Text("(17)(18)"))),
                  {{"track", "7"}, {"genre", "Rock"}}},
        BytesCase{"TrackLowBits", TagFile(3, F23("TRCK", Text("300")) + F23("TCON", Text("(200)"))),
                  {{"track", "44"}}},
        BytesCase{"GenreTextKept",
                  TagFile(3, F23("TCON", Text("(17)Rock (Live)"))), {{"genre", "Rock (Live)"}}},
        BytesCase{"GenreEscapedParenthesis", TagFile(3, F23("TCON", Text("((Live)"))),
                  {{"genre", "(Live)"}}},
        BytesCase{"MultipleValuesGiveTheFirst", TagFile(4, F24("TPE1", std::string("\x03" "A\0B", 4))),
                  {{"artist", "A"}}},
        BytesCase{"V23UnsynchronisedTag",
                  TagFile(3, F23("TIT2", std::string("\0a\xFF\x00\xE0", 5)), 0x80),
                  {{"title", "a\xFF\xE0"}}},
        BytesCase{"V24DataLengthAndCompression",
                  TagFile(4, F24("TIT2", std::string("\0\0\0\x02", 4) + Text("T"), 0x0001) +
                                 F24("TPE1", Text("zipped"), 0x0009) + F24("TALB", Text("A"))),
                  {{"title", "T"}, {"album", "A"}}},
        BytesCase{"CommentAndLinkInUtf16",
                  TagFile(3, F23("COMM", std::string("\x01" "eng\xFF\xFE" "d\0\0\0\xFF\xFEH\0i\0", 16)) +
                                 F23("WXXX", std::string("\x01\xFF\xFE" "d\0\0\0http://y", 15))),
                  {{"comment", "Hi"}, {"link", "http://y"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each header is broken in its own way: a size past the data, size bytes with the high bit set,
// version 5, v2.2 compression, an oversized extended header, UTF-16 cut after one byte, and a
// 12-byte tag holding a 6-byte frame header. Each still reads as an existing tag with no title.
TEST(ID3v2, HostileHeadersReadAsEmpty) {
  const std::string cases[] = {
      std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + F23("TIT2", Text("T")),  // tag beyond the file
      std::string("ID3\x03\x00\x00\xFF\xFF\xFF\xFF", 10) + F23("TIT2", Text("T")),
      std::string("ID3\x05\x00\x00\x00\x00\x00\x20", 10) + F23("TIT2", Text("T")),  // unknown version
      TagFile(2, F22("TT2", Text("T")), 0x40),                      // v2.2 compression
      TagFile(3, "\x7F\x7F\x7F\x7F", 0x40),                         // extended header too long
      TagFile(4, F24("TIT2", std::string("\x01\xFF", 2))),           // cut UTF-16
      std::string("ID3\x03\x00\x00\x00\x00\x00\x0C" "TIT2\x00\x00", 16),
  };
  for (const std::string& bytes : cases) {
    TID3v2 tag;
    EXPECT_TRUE(tag.ReadFromMemory(bytes));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.Title(), "");
  }
}

// Nine bytes is short of a 10-byte header, so the read returns false, but FileName still records
// the path. Saving to a missing file fails, clears FileName and creates nothing.
TEST(ID3v2, ShortAndMissingFiles) {
  TagFolder folder;
  sim::WriteHostFile(folder.host("nine.mp3"), "ID3\x03\x00\x00\x00\x00\x00");
  TID3v2 tag;
  EXPECT_FALSE(tag.ReadFromFile(TagFolder::win("nine.mp3")));
  EXPECT_EQ(tag.FileName(), TagFolder::win("nine.mp3"));
  EXPECT_THROW(tag.ReadFromFile(TagFolder::win("none.mp3")), platform::EInOutError);
  EXPECT_FALSE(tag.SaveToFile(TagFolder::win("none.mp3")));
  EXPECT_EQ(tag.FileName(), "");
  EXPECT_FALSE(platform::fileExists(TagFolder::win("none.mp3")));
}

// Without the "ID3" marker the read still succeeds, reporting no tag and a size of 0.
TEST(ID3v2, FileWithoutTag) {
  TagFolder folder;
  sim::WriteHostFile(folder.host("plain.mp3"), std::string(100, '\xFF'));
  TID3v2 tag;
  EXPECT_TRUE(tag.ReadFromFile(TagFolder::win("plain.mp3")));
  EXPECT_FALSE(tag.Exists());
  EXPECT_EQ(tag.Size(), 0u);
}

// The setters trim blanks and control characters at both ends. The track keeps the low 8 bits of
// its number (300 gives 44), and non-numeric text gives 0.
TEST(ID3v2, SettersTrimAndMapTrack) {
  TID3v2 tag;
  tag.SetTitle("  Title \r\n");
  tag.SetGenre("\tRock");
  tag.SetTrack("300");
  EXPECT_EQ(tag.Title(), "Title");
  EXPECT_EQ(tag.Genre(), "Rock");
  EXPECT_EQ(tag.Track(), 44);
  tag.SetTrack("x");
  EXPECT_EQ(tag.Track(), 0);
}

// Tags written by mutagen read back as mutagen wrote them.
struct MutagenCase {
  const char* name;
  int version;
  std::vector<std::string> frames;
  std::map<std::string, std::string> fields;
};
void PrintTo(const MutagenCase& c, std::ostream* os) { *os << c.name; }


class ID3v2ReadMutagen : public ::testing::TestWithParam<MutagenCase> {};

// VersionID must equal the major version mutagen was asked to write.
TEST_P(ID3v2ReadMutagen, ReadsTheFields) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const MutagenCase& c = GetParam();
  TagFolder folder;
  tagtest::MakeMp3(folder.host("m.mp3"));
  tagtest::TagWithMutagen(folder.host("m.mp3"), c.version, false, c.frames);
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("m.mp3")));
  EXPECT_TRUE(tag.Exists());
  EXPECT_EQ(tag.VersionID(), c.version);
  ExpectFields(tag, c.fields);
}

// In V24Utf8, the 3000-byte APIC must not disturb the fields around it. In V23Utf16 the CJK artist
// has no one-byte form and reads as "?". An empty TIT2 counts as absent, so TIT1 becomes the
// title.
INSTANTIATE_TEST_SUITE_P(
    Cases, ID3v2ReadMutagen,
    ::testing::Values(
        MutagenCase{"V24Utf8",
                    4,
                    {"TIT2(encoding=3, text='Caf\\xe9')", "TPE1(encoding=3, text='Artist')",
                     "TALB(encoding=3, text='Album')", "TRCK(encoding=3, text='7/12')",
                     "TDRC(encoding=3, text='2004-05-06')", "TCON(encoding=3, text='Rock (Live)')",
                     "COMM(encoding=3, lang='eng', desc='', text='Nice')",
                     "TCOM(encoding=3, text='Composer')", "TENC(encoding=3, text='Enc')",
                     "TCOP(encoding=3, text='(C)')", "TLAN(encoding=3, text='eng')",
                     "WXXX(encoding=3, desc='home', url='http://example.org/')",
                     "APIC(encoding=3, mime='image/png', type=3, desc='c', data=b'x'*3000)"},
                    {{"title", "Caf\xE9"}, {"artist", "Artist"}, {"album", "Album"}, {"track", "7"},
                     {"year", "2004"}, {"genre", "Rock (Live)"}, {"comment", "Nice"},
                     {"composer", "Composer"}, {"encoder", "Enc"}, {"copyright", "(C)"},
                     {"language", "eng"}, {"link", "http://example.org/"}}},
        MutagenCase{"V23Utf16",
                    3,
                    {"TIT2(encoding=1, text='\\xdcn\\xefcode')", "TPE1(encoding=1, text='\\u4e2d')",
                     "TYER(encoding=1, text='1999')", "TCON(encoding=0, text='(17)')",
                     "TRCK(encoding=0, text='300')",
                     "COMM(encoding=1, lang='eng', desc='d', text='Wide')"},
                    {{"title", "\xDCn\xEF" "code"}, {"artist", "?"}, {"year", "1999"},
                     {"genre", "Rock"}, {"track", "44"}, {"comment", "Wide"}}},
        MutagenCase{"V23EmptyTitleFallsBack",
                    3,
                    {"TIT2(encoding=0, text='')", "TIT1(encoding=0, text='Group')"},
                    {{"title", "Group"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Frame forms other writers use, built byte by byte: what mutagen reads of
// them is what we read, and a title edit keeps every other frame as mutagen
// reads it.
struct HandMadeCase {
  const char* name;
  int version;
  std::string frames;  // for tagtest::PrependHandMadeTag
  std::map<std::string, std::string> fields;
};
void PrintTo(const HandMadeCase& c, std::ostream* os) { *os << c.name; }

class ID3v2HandMade : public ::testing::TestWithParam<HandMadeCase> {};

// Mutagen reads the hand-made tag first. Its values for five frames must equal the reader's. After
// a title edit through UpdateFileTags, everything mutagen reports except TIT2, version and size
// must be unchanged, including the audio hash.
TEST_P(ID3v2HandMade, ReadsAsMutagenAndKeepsTheOtherFramesOnATitleEdit) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const HandMadeCase& c = GetParam();
  TagFolder folder;
  const std::string host = folder.host("h.mp3");
  tagtest::MakeMp3(host);
  tagtest::PrependHandMadeTag(host, c.version, c.frames);
  auto before = tagtest::ReadWithMutagen(host);
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(TagFolder::win("h.mp3")));
  ExpectFields(tag, c.fields);
  const std::map<std::string, std::string> frameOf = {
      {"title", "TIT2"}, {"artist", "TPE1"}, {"album", "TALB"}, {"genre", "TCON"}, {"comment", "COMM::eng"}};
  for (const auto& [name, frame] : frameOf) {
    const auto read = before.find(frame);
    EXPECT_EQ(Fields(tag)[name], read == before.end() ? "" : read->second) << name;
  }

  ASSERT_TRUE(UpdateFileTags(tag, TagFolder::win("h.mp3"), TTagEdits{.Title = "New"}));
  auto after = tagtest::ReadWithMutagen(host);
  EXPECT_EQ(after["TIT2"], "New");
  for (auto* values : {&before, &after}) {
    for (const char* key : {"TIT2", "version", "size"}) values->erase(key);
  }
  EXPECT_EQ(after, before);
}

// Python bytes for APIC content: encoding 0, the MIME type ending in NUL, picture type 3, an empty
// description and 3000 data bytes.
const std::string kPicture = "b'\\x00image/png\\x00\\x03\\x00'+b'p'*3000";

INSTANTIATE_TEST_SUITE_P(
    Cases, ID3v2HandMade,
    ::testing::Values(
        // Sizes of 128 and more differ between the two forms.
        HandMadeCase{"V24PlainFrameSizes", 4,
                     "[plain('COMM', b'\\x03eng\\x00'+b'c'*300), plain('TIT2', t('Plain sizes')),"
                     " plain('TPE1', t('Artist')), plain('APIC', " + kPicture + "), plain('TALB', t('Album'))]",
                     {{"title", "Plain sizes"}, {"artist", "Artist"}, {"album", "Album"},
                      {"comment", std::string(300, 'c')}}},
        HandMadeCase{"V24SyncsafeSizesOfPlainLook", 4,
                     "[f('TIT2', t('T'*200)), f('TPE1', t('Artist')), f('APIC', " + kPicture + ")]",
                     {{"title", std::string(200, 'T')}, {"artist", "Artist"}}},
        // A frame that does not inflate is left out; the frames after it are read.
        HandMadeCase{"V23CompressedFrames", 3,
                     "[z('TIT2', t('Zipped title')), f('TPE1', t('Artist')),"
                     " f('TALB', struct.pack('>I', 5)+b'junk!', 0x0080), f('TCON', t('Jazz')),"
                     " z('TXXX', b'\\x00note\\x00'+b'n'*500), z('APIC', " + kPicture + ")]",
                     {{"title", "Zipped title"}, {"artist", "Artist"}, {"genre", "Jazz"}}},
        HandMadeCase{"V24CompressedFrames", 4,
                     "[z('TIT2', t('Zipped title')), z('TPE1', t('Artist')),"
                     " f('TALB', ss(5)+b'junk!', 0x0009), f('TCON', t('Jazz')),"
                     " z('TXXX', b'\\x03note\\x00'+b'n'*500), z('APIC', " + kPicture + ")]",
                     {{"title", "Zipped title"}, {"artist", "Artist"}, {"genre", "Jazz"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// SetUp builds the MP3 only when the tools exist, and each test then skips through
// LUMIVOX_REQUIRE_TRACK_TOOLS. host_ depends on folder_ being declared, and so constructed, before
// it.
class ID3v2Write : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sim::HaveTrackTools()) return;
    tagtest::MakeMp3(host_);
    audio_ = tagtest::ReadWithMutagen(host_).at("audio");
  }
  std::map<std::string, std::string> Written() {
    auto values = tagtest::ReadWithMutagen(host_);
    // Every read-back also proves that the bytes between the tags are those lame produced.
    EXPECT_EQ(values["audio"], audio_) << "audio bytes changed";
    return values;
  }
  std::size_t FileSize() const { return sim::ReadHostFile(host_).size(); }

  TagFolder folder_;
  const std::string host_ = folder_.host("song.mp3");
  const std::string win_ = TagFolder::win("song.mp3");
  std::string audio_;
};

// The untagged file gets a v2.3 tag that mutagen measures at 4096 bytes, with the year as TYER.
// With an empty comment no COMM frame is written. A second save fits in that room, so the file
// size stays the same.
TEST_F(ID3v2Write, PrependsA4096ByteV23TagThenWritesInPlace) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(win_));
  tag.SetTitle("Title");
  tag.SetArtist("Artist");
  tag.SetAlbum("Album");
  tag.SetYear("2001");
  tag.SetGenre("Jazz");
  tag.SetTrack("5");
  ASSERT_TRUE(tag.SaveToFile(win_));
  EXPECT_EQ(tag.FileName(), win_);
  auto values = Written();
  EXPECT_EQ(values["version"], "3");
  EXPECT_EQ(values["size"], "4096");
  EXPECT_EQ(values["TIT2"], "Title");
  EXPECT_EQ(values["TPE1"], "Artist");
  EXPECT_EQ(values["TALB"], "Album");
  EXPECT_EQ(values["TYER"], "2001");
  EXPECT_EQ(values["TCON"], "Jazz");
  EXPECT_EQ(values["TRCK"], "5");
  EXPECT_EQ(values.count("COMM::eng"), 0u);

  const std::size_t size = FileSize();
  tag.SetTitle("Another title");
  ASSERT_TRUE(tag.SaveToFile(win_));
  EXPECT_EQ(FileSize(), size);
  EXPECT_EQ(Written()["TIT2"], "Another title");
}

// A tag made with 10000 bytes of padding is rewritten down to 4096 bytes, and the read-only
// attribute set before the update is cleared.
TEST_F(ID3v2Write, ShrinksALargeTagTo4096AndClearsReadOnly) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  tagtest::TagWithMutagen(host_, 3, false, {"TIT2(encoding=0, text='Old')"}, 10000);
  ASSERT_TRUE(platform::setFileAttributes(win_, platform::kAttrReadOnly));
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "New"}));
  EXPECT_EQ(platform::fileAttributes(win_) & platform::kAttrReadOnly, 0u);
  auto values = Written();
  EXPECT_EQ(values["size"], "4096");
  EXPECT_EQ(values["TIT2"], "New");
}

class ID3v2Keeps : public ID3v2Write, public ::testing::WithParamInterface<int> {};

// Whichever version mutagen wrote, the result is v2.3. TDRC becomes TYER, and TIT1, USLT, TXXX and
// the 6000-byte APIC survive the title edit. The tag grows past 4096 to hold them.
TEST_P(ID3v2Keeps, FramesItDoesNotWrite) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  tagtest::TagWithMutagen(
      host_, GetParam(), false,
      {"TIT2(encoding=1, text='Old')", "TPE1(encoding=1, text='Artist')",
       "TIT1(encoding=1, text='Group')", "TDRC(encoding=1, text='1987')",
       "USLT(encoding=1, lang='eng', desc='', text='la la')",
       "TXXX(encoding=1, desc='REPLAYGAIN_TRACK_GAIN', text='-6.5 dB')",
       "APIC(encoding=0, mime='image/png', type=3, desc='', data=b'\\x89PNG'*1500)"});
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "New"}));
  auto values = Written();
  EXPECT_EQ(values["version"], "3");
  EXPECT_EQ(values["TIT2"], "New");
  EXPECT_EQ(values["TPE1"], "Artist");
  EXPECT_EQ(values["TYER"], "1987");
  EXPECT_EQ(values["TIT1"], "Group");
  EXPECT_EQ(values["USLT::eng"], "la la");
  EXPECT_EQ(values["TXXX:REPLAYGAIN_TRACK_GAIN"], "-6.5 dB");
  EXPECT_EQ(values["APIC:"], "image/png 6000");
  EXPECT_EQ(values.count("TDRC"), 0u);
  EXPECT_GT(std::stoul(values["size"]), 6000u);
}

INSTANTIATE_TEST_SUITE_P(Versions, ID3v2Keeps, ::testing::Values(3, 4));

// ID3v2.3 knows only ISO-8859-1 and UTF-16 with a byte-order mark: the
// UTF-8 and UTF-16BE text of kept ID3v2.4 frames is carried over as UTF-16.
TEST_F(ID3v2Write, KeptV24TextGetsAnEncodingOfV23) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  tagtest::TagWithMutagen(
      host_, 4, false,
      {"TPE2(encoding=3, text=['Beyonc\\xe9', '\\u4e2d'])",
       "TXXX(encoding=3, desc='MOOD\\xe9', text='Caf\\xe9')",
       "USLT(encoding=2, lang='eng', desc='d', text='l\\xe0 \\U0001f3b5')",
       "COMM(encoding=3, lang='fra', desc='d\\xe9', text='\\u4e2d')",
       "WXXX(encoding=3, desc='L\\xe9', url='http://example.org/')",
       "APIC(encoding=3, mime='image/png', type=3, desc='Cov\\xe9r', data=b'\\x89PNG')"});
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "New"}));
  auto values = Written();
  EXPECT_EQ(values["TPE2"], "Beyonc\xC3\xA9|\xE4\xB8\xAD");
  EXPECT_EQ(values["TXXX:MOOD\xC3\xA9"], "Caf\xC3\xA9");
  EXPECT_EQ(values["USLT:d:eng"], "l\xC3\xA0 \xF0\x9F\x8E\xB5");
  EXPECT_EQ(values["COMM:d\xC3\xA9:fra"], "\xE4\xB8\xAD");
  EXPECT_EQ(values["WXXX:L\xC3\xA9"], "http://example.org/");
  EXPECT_EQ(values["APIC:Cov\xC3\xA9r"], "image/png 4");
  std::set<std::string> encodings;
  for (const auto& [key, encoding] : tagtest::MutagenEncodings(host_)) encodings.insert(encoding);
  EXPECT_EQ(encodings, (std::set<std::string>{"0", "1"}));
}

// The 0xC3 before '(' and each byte of the cut four-byte sequence become one U+FFFD each, giving
// three in total.
TEST_F(ID3v2Write, MalformedUtf8OfAKeptFrameBecomesReplacementCharacters) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string audio = sim::ReadHostFile(host_);
  const std::string tag24 = TagFile(4, F24("TPE2", std::string("\x03" "A\xC3(\xF0\x9F", 6)));
  // The tag's 64-byte filler is dropped, so the tag sits directly before the real audio, whose
  // hash Written() checks.
  sim::WriteHostFile(host_, tag24.substr(0, tag24.size() - 64) + audio);
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "New"}));
  EXPECT_EQ(Written()["TPE2"], "A\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD");
}

// TT2, TP1, TXX and PIC become TIT2, TPE1, TXXX and APIC, with PIC's "PNG" format turned into
// image/png. XYZ is dropped, which the total of seven keys confirms.
TEST_F(ID3v2Write, ConvertsAV22TagsFrames) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string audio = sim::ReadHostFile(host_);
  const std::string tag22 = TagFile(2, F22("TT2", Text("Old")) + F22("TP1", Text("A")) +
                                           F22("TXX", std::string("\0k\0v", 4)) +
                                           F22("PIC", std::string("\0PNG\x03\0img", 9)) +
                                           F22("XYZ", "dropped"));
  sim::WriteHostFile(host_, tag22.substr(0, tag22.size() - 64) + audio);
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "New"}));
  auto values = Written();
  EXPECT_EQ(values["TIT2"], "New");
  EXPECT_EQ(values["TPE1"], "A");
  EXPECT_EQ(values["TXXX:k"], "v");
  EXPECT_EQ(values["APIC:"], "image/png 3");
  EXPECT_EQ(values.size(), 7u);  // version, size, audio and the four frames
}

// Text in the machine's code page is written as UTF-16. Here 0xE9 and 0x80 show up in mutagen as é
// and €. Under code page 932 the bytes "\x82\xA0" write a different character, and reading back
// returns the same two bytes.
TEST_F(ID3v2Write, TextBeyondAsciiIsWrittenAsUtf16) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "Caf\xE9", .Artist = "\x80uro"}));
  auto values = Written();
  EXPECT_EQ(values["TIT2"], "Caf\xC3\xA9");
  EXPECT_EQ(values["TPE1"], "\xE2\x82\xACuro");
  folder_.machine().setCodePage(932);
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = "\x82\xA0"}));
  EXPECT_EQ(Written()["TIT2"], "\xE3\x81\x82");
  ASSERT_TRUE(tag.ReadFromFile(win_));
  EXPECT_EQ(tag.Title(), "\x82\xA0");
}

// The 70000-character title is stored as 65536 characters, while the 5000-character comment kept
// from the old tag is unchanged.
TEST_F(ID3v2Write, LargeValuesGrowTheTagAndAreCapped) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string comment(5000, 'c');
  tagtest::TagWithMutagen(host_, 3, false,
                          {"COMM(encoding=0, lang='eng', desc='', text='" + comment + "')"});
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, win_, TTagEdits{.Title = std::string(70000, 't')}));
  auto values = Written();
  EXPECT_EQ(values["COMM::eng"], comment);
  EXPECT_EQ(values["TIT2"], std::string(65536, 't'));
}

// The update goes through the short name, yet FileName afterwards is the long one. The folder ends
// with a single entry ending in '3', so no temporary or short-named copy is left behind.
TEST_F(ID3v2Write, RebuildThroughAShortNameGivesTheLongName) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string longHost = folder_.host("A Long Song Name.mp3");
  std::filesystem::rename(host_, longHost);
  const auto shortName = platform::shortName(TagFolder::win("A Long Song Name.mp3"));
  ASSERT_TRUE(shortName);
  TID3v2 tag;
  ASSERT_TRUE(UpdateFileTags(tag, TagFolder::win(*shortName), TTagEdits{.Title = "T"}));
  EXPECT_EQ(tag.FileName(), TagFolder::win("A Long Song Name.mp3"));
  EXPECT_EQ(platform::shortName(tag.FileName()), shortName);
  EXPECT_EQ(tagtest::ReadWithMutagen(longHost)["TIT2"], "T");
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.machine().hostRoot('X'))) {
    EXPECT_EQ(entry.path().filename().string().back(), '3') << entry.path();
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// A directory at the temporary's path makes the rebuild fail. The save returns false and clears
// FileName, the file keeps its bytes, and the blocking directory is left alone.
TEST_F(ID3v2Write, FailedRebuildLeavesTheFileAsItWas) {
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  const std::string before = sim::ReadHostFile(host_);
  std::filesystem::create_directory(host_ + "~");  // the temporary cannot be created
  TID3v2 tag;
  tag.SetTitle("T");
  EXPECT_FALSE(tag.SaveToFile(win_));
  EXPECT_EQ(tag.FileName(), "");
  EXPECT_EQ(sim::ReadHostFile(host_), before);
  EXPECT_TRUE(std::filesystem::is_directory(host_ + "~"));
}

}  // namespace
