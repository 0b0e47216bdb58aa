// The comment editor with our OggDll on files made by oggenc, checked by
// vorbiscomment, mutagen, ogginfo and oggdec.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "oggdll/OggDll.h"
#include "platform/CodePage.h"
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

// After a write the file holds our edited comments in their places (keys
// upper case, new keys at the end), the one nobody edited as it was (both
// ARTIST comments: the first is the one read) and those of other keys, the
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
  EXPECT_EQ(editor.Values[TCommentEditor::kArtist], "Old artist");

  const std::vector<std::string> expected = {"TITLE=Caf\xC3\xA9", "ARTIST=Old artist", "artist=Second artist",
                                             "COMMENT=kept", "REPLAYGAIN_TRACK_GAIN=-1.5 dB", "ALBUM=New album",
                                             "TRACKNUMBER=7"};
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
  EXPECT_EQ(editor.Values[TCommentEditor::kDescription], std::string(TCommentEditor::kValueShare, 'd'));
  editor.Values[TCommentEditor::kDescription].clear();
  editor.WriteToFile(TagFolder::win("b.ogg"));
  EXPECT_EQ(editor.ErrorText, "");
  EXPECT_EQ(oggtest::VorbisCommentList(host), (std::vector<std::string>{"TITLE=T", "COMMENT=kept"}));
  EXPECT_EQ(oggtest::OggInfoProblems(host), "");
  EXPECT_EQ(oggtest::DecodedPcm(host), pcm);
  EXPECT_LT(sim::ReadHostFile(host).size(), 100000u);
}

// Many and long other comments before the title, a long title and a second
// artist: each of our keys reads its first comment as mutagen does, a long
// value cut on a character boundary to its share of the buffer.
TEST_F(OggComments, OurKeysAreNeverCrowdedOut) {
  REQUIRE_OGG_TOOLS();
  folder_.machine().setCodePage(932);
  std::vector<std::string> comments;
  for (int i = 0; i < 1000; ++i) comments.push_back("X" + std::to_string(1000 + i) + "=" + std::string(15, 'x'));
  std::string title;
  for (int i = 0; i < 1000; ++i) title += "\xE6\x97\xA5";  // 日, two bytes in code page 932
  comments.insert(comments.end(), {"TITLE=" + title, "ARTIST=First", "ARTIST=Second", "DATE=2001",
                                   "LYRICS=" + std::string(3000, 'l')});
  oggtest::MakeOgg(folder_.host("c.ogg"), comments);
  TCommentEditor editor;
  ASSERT_TRUE(editor.ReadFromFile(TagFolder::win("c.ogg")));
  const std::string readTitle = editor.Values[TCommentEditor::kTitle];
  EXPECT_EQ(readTitle.size(), TCommentEditor::kValueShare - 1);  // 63 whole characters
  const std::vector<std::string> mutagen = oggtest::MutagenComments(folder_.host("c.ogg"));
  const auto firstOf = [&mutagen](const std::string& key) {
    for (const std::string& comment : mutagen) {
      if (comment.rfind(key, 0) == 0) return comment.substr(key.size());
    }
    return std::string();
  };
  EXPECT_EQ(firstOf("TITLE="), title);
  EXPECT_EQ(title.rfind(platform::codepage::toUtf8(readTitle), 0), 0u);
  EXPECT_EQ(editor.Values[TCommentEditor::kArtist], firstOf("ARTIST="));
  EXPECT_EQ(editor.Values[TCommentEditor::kArtist], "First");
  EXPECT_EQ(editor.Values[TCommentEditor::kDate], "2001");
}

// A title edit keeps every other comment as mutagen reads it and in its
// place: pictures and lyrics, a second artist, and our own keys whose values
// alone would overflow the buffer (read cut, kept whole). A long new value
// is cut to what the buffer holds beside the others.
TEST_F(OggComments, TitleEditKeepsEveryOtherComment) {
  REQUIRE_OGG_TOOLS();
  std::vector<std::string> ownKeys;
  for (const std::string_view key : TCommentEditor::kKeys) {
    if (key != "TITLE=" && key != "GENRE=") ownKeys.push_back(std::string(key) + std::string(300, key[1]));
  }
  const struct {
    std::vector<std::string> comments;
    int pictureBytes;
  } cases[] = {
      {{"TITLE=Old", "ARTIST=A", "ARTIST=B", "LYRICS=" + std::string(3000, 'l'),
        "DESCRIPTION=" + std::string(3000, 'd')}, 22000},
      {ownKeys, 0},
  };
  for (const auto& c : cases) {
    const std::string host = folder_.host("k.ogg");
    oggtest::MakeOgg(host, c.comments);
    if (c.pictureBytes > 0) oggtest::AddPictureWithMutagen(host, c.pictureBytes);
    std::vector<std::string> before = oggtest::MutagenComments(host);
    TCommentEditor editor;
    ASSERT_TRUE(UpdateFileTags(editor, TagFolder::win("k.ogg"), TTagEdits{.Title = "New"}));
    std::vector<std::string> after = oggtest::MutagenComments(host);
    const auto title = std::find_if(before.begin(), before.end(), [](const std::string& comment) {
      return comment.rfind("TITLE=", 0) == 0;
    });
    if (title == before.end()) {
      before.push_back("TITLE=New");
    } else {
      *title = "TITLE=New";
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(oggtest::OggInfoProblems(host), "");
  }
  const std::string host = folder_.host("k.ogg");
  TCommentEditor editor;
  ASSERT_TRUE(UpdateFileTags(editor, TagFolder::win("k.ogg"), TTagEdits{.Genre = std::string(1000, 'g')}));
  const std::vector<std::string> after = oggtest::MutagenComments(host);
  EXPECT_EQ(after.back().substr(0, 6), "GENRE=");
  EXPECT_GE(after.back().size(), 6 + TCommentEditor::kValueShare);
  for (const std::string& own : ownKeys) {
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [&own](const std::string& comment) {
                return comment.size() == own.size() && comment.substr(comment.find('=')) == own.substr(own.find('='));
              }), 1) << own;
  }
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
