// The comment editor with our OggDll on files made by oggenc, checked by
// vorbiscomment, mutagen, ogginfo and oggdec.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oggdll/OggDll.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileSystem.h"
#include "player/tags/CommentEditor.h"
#include "player/tags/TagUpdate.h"
#include "tests/player/tags/OggFixture.h"
#include "tests/support/OutsideTools.h"

namespace {

using tagtest::TagFolder;

class OggComments : public ::testing::Test {
 protected:
  OggComments() { folder_.machine().setCodePage(1252); }
  TagFolder folder_;
};

TEST_F(OggComments, TheLibraryIsFoundBesideTheProgram) {
  TCommentEditor editor;
  EXPECT_EQ(editor.ErrorText, "");
}

TEST_F(OggComments, ReadsEncoderCommentsWhateverTheKeyCase) {
  REQUIRE_OGG_TOOLS();
  oggtest::MakeOgg(folder_.host("a.ogg"), {"title=Caf\xC3\xA9", "Artist=The artist", "ALBUM=The album",
                                           "TRACKNUMBER=03", "DATE=1999", "GENRE=Jazz", "COMMENT=other"});
  TCommentEditor editor;
  ASSERT_TRUE(editor.ReadFromFile(TagFolder::win("a.ogg")));
  EXPECT_TRUE(editor.ReadOK);
  EXPECT_EQ(editor.ErrorText, "");
  EXPECT_EQ(editor.Values[TCommentEditor::kTitle], "Caf\xE9");  // code page 1252
  EXPECT_EQ(editor.Values[TCommentEditor::kArtist], "The artist");
  EXPECT_EQ(editor.Values[TCommentEditor::kAlbum], "The album");
  EXPECT_EQ(editor.Values[TCommentEditor::kTrackNumber], "03");
  EXPECT_EQ(editor.Values[TCommentEditor::kDate], "1999");
  EXPECT_EQ(editor.Values[TCommentEditor::kGenre], "Jazz");
  EXPECT_EQ(editor.Values[TCommentEditor::kDescription], "");
}

// After a write the file holds our comments (keys upper case, but for one
// nobody edited, which keeps its bytes) and the ones of other keys, the
// vendor string, the same audio, and passes ogginfo.
TEST_F(OggComments, WriteReplacesOurKeysAndKeepsTheRest) {
  REQUIRE_OGG_TOOLS();
  const std::string host = folder_.host("Long name.ogg");
  oggtest::MakeOgg(host, {"title=Old", "ARTIST=Old artist", "artist=Second artist", "COMMENT=kept",
                          "REPLAYGAIN_TRACK_GAIN=-1.5 dB", "Genre=Rock"});
  const std::string pcm = oggtest::DecodedPcm(host);
  const std::string vendor = oggtest::MutagenComments(host).at(0);
  ASSERT_TRUE(platform::setFileAttributes(TagFolder::win("Long name.ogg"), platform::kAttrReadOnly));

  TCommentEditor editor;
  ASSERT_TRUE(UpdateFileTags(editor, TagFolder::win("LONGNA~1.OGG"),
                             TTagEdits{.Title = "Caf\xE9", .Album = "New album", .Genre = "", .Track = "7"}));
  EXPECT_EQ(editor.ErrorText, "");

  const std::vector<std::string> expected = {"TITLE=Caf\xC3\xA9", "ALBUM=New album", "TRACKNUMBER=7",
                                             "artist=Second artist", "COMMENT=kept",
                                             "REPLAYGAIN_TRACK_GAIN=-1.5 dB"};
  EXPECT_EQ(oggtest::VorbisCommentList(host), expected);
  std::vector<std::string> withVendor = {vendor};
  withVendor.insert(withVendor.end(), expected.begin(), expected.end());
  EXPECT_EQ(oggtest::MutagenComments(host), withVendor);
  EXPECT_EQ(oggtest::OggInfoProblems(host), "");
  EXPECT_EQ(oggtest::DecodedPcm(host), pcm);
  EXPECT_FALSE(platform::fileExists(TagFolder::win("Long name.ogg~")));
}

// Under code page 1252 Japanese comments nobody edited cannot pass through
// the editor's values: the library keeps their bytes when the values come
// back as it read them; an edited comment gets its new value.
TEST_F(OggComments, JapaneseCommentsNobodyEditedKeepTheirBytes) {
  REQUIRE_OGG_TOOLS();
  const std::string host = folder_.host("j.ogg");
  std::vector<std::string> comments = {"TITLE=日本の歌", "ALBUM=アルバム", "TRACKNUMBER=3", "artist=歌手",
                                       "DESCRIPTION=こんにちは", "GENRE=Rock", "COMMENT=他"};
  oggtest::MakeOgg(host, comments);
  ASSERT_EQ(oggtest::VorbisCommentList(host), comments);
  TCommentEditor editor;

  ASSERT_TRUE(UpdateFileTags(editor, TagFolder::win("j.ogg"), TTagEdits{.Genre = "Jazz"}));
  comments[5] = "GENRE=Jazz";
  EXPECT_EQ(oggtest::VorbisCommentList(host), comments);

  ASSERT_TRUE(UpdateFileTags(editor, TagFolder::win("j.ogg"), TTagEdits{.Title = "Caf\xE9"}));
  comments[0] = "TITLE=Caf\xC3\xA9";
  EXPECT_EQ(oggtest::VorbisCommentList(host), comments);
}

// Dropping a comment that filled several pages moves the audio pages'
// sequence numbers; ogginfo checks them and their checksums.
TEST_F(OggComments, HeadersThatShrinkByPagesKeepTheStreamSound) {
  REQUIRE_OGG_TOOLS();
  const std::string host = folder_.host("b.ogg");
  oggtest::MakeOgg(host, {"TITLE=T", "DESCRIPTION=" + std::string(100000, 'd'), "COMMENT=kept"}, 4);
  const std::string pcm = oggtest::DecodedPcm(host);
  TCommentEditor editor;
  ASSERT_TRUE(editor.ReadFromFile(TagFolder::win("b.ogg")));
  EXPECT_EQ(editor.Values[TCommentEditor::kTitle], "T");
  EXPECT_EQ(editor.Values[TCommentEditor::kDescription], "");  // too long for the buffer: skipped
  editor.WriteToFile(TagFolder::win("b.ogg"));
  EXPECT_EQ(editor.ErrorText, "");
  EXPECT_EQ(oggtest::VorbisCommentList(host), (std::vector<std::string>{"TITLE=T", "COMMENT=kept"}));
  EXPECT_EQ(oggtest::OggInfoProblems(host), "");
  EXPECT_EQ(oggtest::DecodedPcm(host), pcm);
  EXPECT_LT(sim::ReadHostFile(host).size(), 100000u);
}

// Comments that do not fit the buffer are skipped whole, the others kept.
TEST_F(OggComments, ReadSkipsWholeCommentsThatDoNotFit) {
  REQUIRE_OGG_TOOLS();
  oggtest::MakeOgg(folder_.host("c.ogg"), {"TITLE=" + std::string(1000, 't'), "VERSION=" + std::string(1100, 'v'),
                                           "ALBUM=" + std::string(1000, 'a'), "DATE=2000"});
  TCommentEditor editor;
  ASSERT_TRUE(editor.ReadFromFile(TagFolder::win("c.ogg")));
  EXPECT_EQ(editor.Values[TCommentEditor::kTitle], std::string(1000, 't'));
  EXPECT_EQ(editor.Values[TCommentEditor::kVersion], "");
  EXPECT_EQ(editor.Values[TCommentEditor::kAlbum], std::string(1000, 'a'));
  EXPECT_EQ(editor.Values[TCommentEditor::kDate], "2000");
}

TEST_F(OggComments, FileWithoutCommentsReadsEmpty) {
  REQUIRE_OGG_TOOLS();
  oggtest::MakeOgg(folder_.host("e.ogg"), {});
  platform::DynamicLibrary library("libOggDll.so");
  const auto read = reinterpret_cast<int (*)(const char*, char*)>(library.symbol("ReadOggCommentFromFile"));
  ASSERT_NE(read, nullptr);
  char buffer[OGGDLL_BUFFER_SIZE] = {};
  EXPECT_EQ(read(TagFolder::win("e.ogg").c_str(), buffer), 0);
  TCommentEditor editor;
  EXPECT_TRUE(editor.ReadFromFile(TagFolder::win("e.ogg")));
  EXPECT_EQ(editor.ErrorText, "");
}

// Files that are not whole Ogg Vorbis streams fail cleanly and stay as they were.
TEST_F(OggComments, OtherFilesFailAndStayUntouched) {
  REQUIRE_OGG_TOOLS();
  oggtest::MakeOgg(folder_.host("whole.ogg"), {"TITLE=T"});
  const std::string whole = sim::ReadHostFile(folder_.host("whole.ogg"));
  std::string badCrc = whole;
  badCrc[40] ^= 0x55;  // inside the first page's identification packet
  const std::vector<std::string> contents = {"", "OggS", "not an ogg file at all", whole.substr(0, 100), badCrc};
  for (const std::string& content : contents) {
    sim::WriteHostFile(folder_.host("x.ogg"), content);
    TCommentEditor editor;
    EXPECT_FALSE(editor.ReadFromFile(TagFolder::win("x.ogg")));
    EXPECT_FALSE(editor.ReadOK);
    EXPECT_EQ(editor.ErrorText, "error occur when \"ReadOggCommentFromFile\" function process");
    editor.Values[TCommentEditor::kTitle] = "New";
    editor.WriteToFile(TagFolder::win("x.ogg"));
    EXPECT_EQ(editor.ErrorText, "error occur when \"WriteOggCommentToFile\" function process");
    EXPECT_EQ(sim::ReadHostFile(folder_.host("x.ogg")), content);
    EXPECT_FALSE(platform::fileExists(TagFolder::win("x.ogg~")));
  }
  TCommentEditor editor;
  EXPECT_FALSE(editor.ReadFromFile(TagFolder::win("missing.ogg")));
  EXPECT_FALSE(UpdateFileTags(editor, TagFolder::win("missing.ogg"), TTagEdits{.Title = "T"}));
}

// The write takes only strings that end inside the 2048-byte buffer.
TEST_F(OggComments, WriteRefusesStringsRunningPastTheBuffer) {
  REQUIRE_OGG_TOOLS();
  oggtest::MakeOgg(folder_.host("w.ogg"), {"TITLE=T"});
  const std::string before = sim::ReadHostFile(folder_.host("w.ogg"));
  platform::DynamicLibrary library("libOggDll.so");
  const auto write = reinterpret_cast<int (*)(const char*, int, const char*)>(library.symbol("WriteOggCommentToFile"));
  ASSERT_NE(write, nullptr);
  std::string buffer(OGGDLL_BUFFER_SIZE, 'x');
  EXPECT_EQ(write(TagFolder::win("w.ogg").c_str(), 1, buffer.data()), -1);
  buffer[10] = '\0';
  EXPECT_EQ(write(TagFolder::win("w.ogg").c_str(), 2, buffer.data()), -1);
  EXPECT_EQ(write(TagFolder::win("w.ogg").c_str(), -1, buffer.data()), -1);
  EXPECT_EQ(sim::ReadHostFile(folder_.host("w.ogg")), before);
}

}  // namespace
