// The comment editor's buffer handling, against stand-in libraries whose
// read hands back a prepared buffer and whose write records what it got.
#include "player/tags/CommentEditor.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/DynamicLibrary.h"
#include "player/tags/TagUpdate.h"

namespace {

using namespace std::string_literals;

// The stand-in's controls, reached through a second handle on the same library.
class FakeOggDll {
 public:
  // The tests call SetRead before they construct an editor, and that editor then reads the
  // prepared buffer. So these controls and the editor's own loading of the same path share the
  // library's recorded state. The handle lives as long as this object.
  FakeOggDll() : library_(LUMIVOX_FAKE_OGGDLL) {}
  void SetRead(int result, const std::string& bytes) {
    // The size is passed explicitly so that the NUL separators inside the buffer reach the
    // library; a C string would stop at the first one.
    Call<void (*)(int, const char*, int)>("FakeOggSetRead")(result, bytes.data(), static_cast<int>(bytes.size()));
  }
  void SetWriteResult(int result) { Call<void (*)(int)>("FakeOggSetWriteResult")(result); }
  int WriteCalls() { return Call<int (*)()>("FakeOggWriteCalls")(); }
  int WrittenCount() { return Call<int (*)()>("FakeOggWrittenCount")(); }
  // This always copies a fixed 2048 bytes from the library's record, whatever count was written.
  // Tests compare either a prefix or the whole 2048, with the unused tail as NULs.
  std::string WrittenBuffer() { return std::string(Call<const char* (*)()>("FakeOggWrittenBuffer")(), 2048); }

 private:
  template <class Function>
  Function Call(const char* name) {
    // A symbol the library lacks comes back null. The check then reports its name as a test
    // failure.
    const auto function = reinterpret_cast<Function>(library_.symbol(name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }
  platform::DynamicLibrary library_;
};

// With a path that cannot load, the constructor already sets the load error. A read still clears
// the title set beforehand ("old" becomes ""), so a failed read leaves no stale values. A write
// keeps the same error text.
TEST(CommentEditor, WithoutTheLibraryNothingIsReadOrWritten) {
  TCommentEditor editor("libNoSuchOggDll.so");
  EXPECT_EQ(editor.ErrorText, "load Dll:OggDll.Dll failed!!");
  editor.Values[TCommentEditor::kTitle] = "old";
  EXPECT_FALSE(editor.ReadFromFile("X:\\a.ogg"));
  EXPECT_FALSE(editor.ReadOK);
  EXPECT_EQ(editor.Values[TCommentEditor::kTitle], "");
  editor.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(editor.ErrorText, "load Dll:OggDll.Dll failed!!");
}

// The library loads but lacks the write entry point. The constructor reports the address failure,
// and reading is refused as well, so one missing function disables both directions.
TEST(CommentEditor, LibraryWithoutTheWriteFunction) {
  TCommentEditor editor(LUMIVOX_FAKE_OGGDLL_WITHOUT_WRITE);
  EXPECT_EQ(editor.ErrorText, "load process address failed!!");
  EXPECT_FALSE(editor.ReadFromFile("X:\\a.ogg"));
}

// What a read makes of the buffer the library returns.
TEST(CommentEditor, ReadSplitsTheReturnedBuffer) {
  // The result is the count the library returns; a negative value means failure. The buffer holds
  // "KEY=value" strings, each ended by a NUL.
  struct Case {
    const char* name;
    int result;
    std::string buffer;
    bool readOk;
    std::string title;
    std::string artist;
    std::string track;
  };
  // Traces: a count of 1 parses only the first string even though two are present. A count of
  // 100000 stops at the buffer's end. In the last row, "TITLE=" plus 2042 bytes fills all 2048
  // bytes with no terminator, yet the value is read whole. "TITLEX" is not TITLE, because the key
  // must end at '='.
  const Case cases[] = {
      {"in key order", 2, "TITLE=T\0ARTIST=A\0"s, true, "T", "A", ""},
      {"keys in any case", 3, "title=t\0Artist=a\0TrackNumber=07\0"s, true, "t", "a", "07"},
      {"other keys ignored", 2, "COMMENT=c\0TITLEX=y\0"s, true, "", "", ""},
      {"a later string wins", 2, "TITLE=first\0TITLE=second\0"s, true, "second", "", ""},
      {"only count strings", 1, "TITLE=T\0ARTIST=A\0"s, true, "T", "", ""},
      {"no comments", 0, "TITLE=T\0"s, true, "", "", ""},
      {"failure", -1, "TITLE=T\0"s, false, "", "", ""},
      {"count past the buffer", 100000, "TITLE=T\0ARTIST=A\0"s, true, "T", "A", ""},
      {"no NUL before the end", 1, "TITLE=" + std::string(2042, 'x'), true, std::string(2042, 'x'), "", ""},
  };
  // One control object serves every case, since each SetRead replaces the prepared buffer before
  // the next editor is built.
  FakeOggDll fake;
  for (const Case& c : cases) {
    fake.SetRead(c.result, c.buffer);
    // A fresh editor per case keeps one row's values from leaking into the next.
    TCommentEditor editor(LUMIVOX_FAKE_OGGDLL);
    EXPECT_EQ(editor.ReadFromFile("X:\\a.ogg"), c.readOk) << c.name;
    EXPECT_EQ(editor.ReadOK, c.readOk) << c.name;
    EXPECT_EQ(editor.ErrorText, c.readOk ? "" : "error occur when \"ReadOggCommentFromFile\" function process")
        << c.name;
    EXPECT_EQ(editor.Values[TCommentEditor::kTitle], c.title) << c.name;
    EXPECT_EQ(editor.Values[TCommentEditor::kArtist], c.artist) << c.name;
    EXPECT_EQ(editor.Values[TCommentEditor::kTrackNumber], c.track) << c.name;
  }
}

// The second read returns only ARTIST, yet TITLE and GENRE from the first file must be gone. Each
// read starts from empty values rather than merging.
TEST(CommentEditor, ReadingAnotherFileLeavesNoValueOfTheFirst) {
  FakeOggDll fake;
  TCommentEditor editor(LUMIVOX_FAKE_OGGDLL);
  fake.SetRead(2, "TITLE=A\0GENRE=Rock\0"s);
  ASSERT_TRUE(editor.ReadFromFile("X:\\a.ogg"));
  fake.SetRead(1, "ARTIST=B\0"s);
  ASSERT_TRUE(editor.ReadFromFile("X:\\b.ogg"));
  EXPECT_EQ(editor.Values[TCommentEditor::kTitle], "");
  EXPECT_EQ(editor.Values[TCommentEditor::kGenre], "");
  EXPECT_EQ(editor.Values[TCommentEditor::kArtist], "B");
}

// ISRC is set first but written last: the packing follows the key index, not the order of
// assignment. The 24 bytes are 8 + 8 + 7 for the three strings plus one closing NUL.
TEST(CommentEditor, WritePacksTheNonEmptyValuesInKeyOrder) {
  FakeOggDll fake;
  TCommentEditor editor(LUMIVOX_FAKE_OGGDLL);
  editor.Values[TCommentEditor::kIsrc] = "I";
  editor.Values[TCommentEditor::kTitle] = "T";
  editor.Values[TCommentEditor::kGenre] = "G";
  editor.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(editor.ErrorText, "");
  EXPECT_EQ(fake.WrittenCount(), 3);
  EXPECT_EQ(fake.WrittenBuffer().substr(0, 24), "TITLE=T\0GENRE=G\0ISRC=I\0\0"s);

  TCommentEditor empty(LUMIVOX_FAKE_OGGDLL);
  // The call count is taken before the write so that only this write is counted. An editor with no
  // values still calls the library, with a count of 0.
  const int calls = fake.WriteCalls();
  empty.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(fake.WriteCalls(), calls + 1);
  EXPECT_EQ(fake.WrittenCount(), 0);
}

// SetWriteResult(0) makes the library report failure. The next write with result 1 shows that a
// success clears the earlier error text.
TEST(CommentEditor, WriteFailuresAreReported) {
  FakeOggDll fake;
  TCommentEditor editor(LUMIVOX_FAKE_OGGDLL);
  fake.SetWriteResult(0);
  editor.Values[TCommentEditor::kTitle] = "T";
  editor.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(editor.ErrorText, "error occur when \"WriteOggCommentToFile\" function process");
  fake.SetWriteResult(1);
  editor.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(editor.ErrorText, "");  // reset by every operation

  // 2048 bytes fit exactly; values that do not fit together are cut to one
  // length, never below a key's share of the buffer, so one within its share
  // stays whole.
  editor.Values[TCommentEditor::kTitle] = std::string(2048 - 7, 't');
  // "TITLE=" (6) + 2041 bytes + NUL (1) is exactly 2048, so the value is written uncut.
  editor.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(editor.ErrorText, "");
  EXPECT_EQ(fake.WrittenBuffer(), "TITLE=" + std::string(2041, 't') + '\0');
  // ARTIST takes 7 + kValueShare + 1 bytes and stays whole. TITLE gets what remains minus its own
  // 6-byte key and NUL: 2048 − 7 − 8 − kValueShare characters.
  editor.Values[TCommentEditor::kTitle] = std::string(3000, 't');
  editor.Values[TCommentEditor::kArtist] = std::string(TCommentEditor::kValueShare, 'a');
  editor.WriteToFile("X:\\a.ogg");
  EXPECT_EQ(editor.ErrorText, "");
  EXPECT_EQ(fake.WrittenBuffer(), "TITLE=" + std::string(2048 - 7 - 8 - TCommentEditor::kValueShare, 't') + '\0' +
                                      "ARTIST=" + std::string(TCommentEditor::kValueShare, 'a') + '\0');
}

// A read result of −1 makes UpdateFileTags return false before any write, as the unchanged call
// count shows. After a read of ARTIST=Kept, the edit adds TITLE and the year, stored under DATE.
// That gives 8 + 12 + 10 bytes plus a closing NUL, which is 31.
TEST(CommentEditor, UpdateNeverWritesAfterAFailedRead) {
  FakeOggDll fake;
  TCommentEditor editor(LUMIVOX_FAKE_OGGDLL);
  fake.SetRead(-1, "");
  const int calls = fake.WriteCalls();
  EXPECT_FALSE(UpdateFileTags(editor, "X:\\a.ogg", TTagEdits{.Title = "T"}));
  EXPECT_EQ(fake.WriteCalls(), calls);
  fake.SetRead(1, "ARTIST=Kept\0"s);
  EXPECT_TRUE(UpdateFileTags(editor, "X:\\a.ogg", TTagEdits{.Title = "T", .Year = "1999"}));
  EXPECT_EQ(fake.WrittenBuffer().substr(0, 31), "TITLE=T\0ARTIST=Kept\0DATE=1999\0\0"s);
}

// Only strings made entirely of digits are stored, and as given, so "07" keeps its zero. "7a",
// "-1" and "" clear the old value. No library is needed for the setter, so an unloadable path is
// used.
TEST(CommentEditor, TrackNumberTakesDigitsOnly) {
  const std::pair<const char*, const char*> cases[] = {{"07", "07"}, {"7a", ""}, {"", ""}, {"-1", ""}, {"12", "12"}};
  TCommentEditor editor("libNoSuchOggDll.so");
  for (const auto& [value, stored] : cases) {
    editor.Values[TCommentEditor::kTrackNumber] = "old";
    editor.SetTrackNumber(value);
    EXPECT_EQ(editor.Values[TCommentEditor::kTrackNumber], stored) << value;
  }
}

}  // namespace
