/*
 * Checks that ReadFileTags and WriteFileTags choose the tag handling from the extension the caller
 * passes, not from the file's own name. Mutagen supplies the starting ID3v2 title and confirms the
 * written one.
 */
#include "player/tags/FileTags.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/player/tags/TagOracle.h"
#include "tests/support/OutsideTools.h"

namespace {

using tagtest::TagFolder;

// Reading and writing go by the extension the caller names, compared
// ignoring case; a file that cannot be opened carries no tag.
TEST(FileTags, TheNamedExtensionDecidesTheTagKindIgnoringCase) {
  // This skips, or fails under CI, when lame or mutagen is missing.
  LUMIVOX_REQUIRE_TRACK_TOOLS();
  TagFolder folder;
  tagtest::MakeMp3(folder.host("a.mp3"));
  tagtest::TagWithMutagen(folder.host("a.mp3"), 3, false, {"TIT2(encoding=0, text='A title')"});
  TTagReaders readers;
  const struct {
    const char* extension;
    bool read;
  } rows[] = {
      {".mp3", true}, {".MP3", true}, {".Mp2", true}, {".mp3x", false}, {"", false}, {".wav", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.extension);
    const std::optional<TId3Info> tags = ReadFileTags(readers, TagFolder::win("a.mp3"), row.extension);
    ASSERT_EQ(tags.has_value(), row.read);
    if (tags) {
      EXPECT_EQ(tags->title, "A title");
    }
  }
  EXPECT_FALSE(WriteFileTags(readers, TagFolder::win("a.mp3"), ".mp3x", {.Title = "Not written"}));
  EXPECT_TRUE(WriteFileTags(readers, TagFolder::win("a.mp3"), ".Mp2", {.Title = "New title"}));
  EXPECT_EQ(tagtest::ReadWithMutagen(folder.host("a.mp3"))["TIT2"], "New title");
  // A file that does not exist yields an empty optional here rather than an exception.
  EXPECT_FALSE(ReadFileTags(readers, TagFolder::win("missing.mp3"), ".mp3").has_value());
}

}  // namespace
