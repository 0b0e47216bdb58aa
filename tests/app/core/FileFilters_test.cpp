/*
 * Checks how the player's format flags choose the open dialog's filter text, the extensions a
 * search uses, and which dropped files are taken.
 */
#include "app/core/FileFilters.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilters, FollowThePlayersFormats) {
  struct Row {
    std::uint8_t flags;
    const char* fileFilter;
    const char* extensions;
  };
  // As the rows show, 0x06 yields MP3 and WMA, 0x01 only MP2, and 0x0F all four in the order MP3,
  // MP2, WMA, OGG. Each extension is listed twice, and 0x10 alone leaves only the bare "All Audio
  // File|".
  const Row rows[] = {
      {0x06, "All Audio File|*.MP3;*.WMA;|MP3 (*.MP3)|*.MP3|WMA (*.WMA)|*.WMA", ".MP3|.MP3|.WMA|.WMA"},
      {0x0F, "All Audio File|*.MP3;*.MP2;*.WMA;*.OGG;|MP3 (*.MP3)|*.MP3|MP2 (*.MP2)|*.MP2|WMA (*.WMA)|*.WMA|OGG (*.OGG)|*.OGG",
       ".MP3|.MP3|.MP2|.MP2|.WMA|.WMA|.OGG|.OGG"},
      {0x01, "All Audio File|*.MP2;|MP2 (*.MP2)|*.MP2", ".MP2|.MP2"},
      {0x10, "All Audio File|", ""},
  };
  for (const Row& row : rows) {
    const TFileFilters filters = BuildFileFilters("All Audio File", row.flags);
    EXPECT_EQ(filters.fileFilter, row.fileFilter) << int(row.flags);
    EXPECT_EQ(filters.searchExtensions, row.extensions) << int(row.flags);
  }
}

TEST(FileFilters, DropsTakeThePlayersFormatsWavIncluded) {
  struct Row {
    const char* extension;
    std::uint8_t flags;
    bool taken;
  };
  // Dropped files are matched case-sensitively and need the leading dot. ".WAV" is taken under
  // 0x10 but not under 0x0F, although the filter text never lists WAV.
  for (const Row& row : {Row{".MP3", 0x06, true}, Row{".WMA", 0x06, true}, Row{".MP2", 0x06, false},
                         Row{".MP2", 0x01, true}, Row{".OGG", 0x08, true}, Row{".WAV", 0x10, true},
                         Row{".WAV", 0x0F, false}, Row{".mp3", 0x06, false}, Row{".VOC", 0xFF, false},
                         Row{"", 0xFF, false}, Row{"MP3", 0x06, false}}) {
    EXPECT_EQ(IsPlayerFormat(row.extension, row.flags), row.taken) << row.extension << " " << int(row.flags);
  }
}

}  // namespace
