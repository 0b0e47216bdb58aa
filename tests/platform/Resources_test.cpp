/*
 * Checks the resources built into the platform layer. Thirty-two sounds, eight numbered names for
 * each of four games, must be RcData made of nothing but whole MPEG Layer III frames. Eight
 * pictures must decode as BMPs at least 255 pixels on each side. Names match ignoring case, while
 * near-miss names or the wrong type find nothing. The frame walk reads each header for its frame
 * length and steps frame by frame until the bytes end exactly.
 */
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Bmp.h"

namespace {

using platform::findResource;
using platform::ResourceType;

// Four games times eight numbers gives 32 names, from "<GAME>_0" to "<GAME>_7".
std::vector<std::string> soundNames() {
  std::vector<std::string> names;
  for (const char* game : {"OTHELLO", "SNAKE", "SOKOBAN", "TETRIS"}) {
    for (int i = 0; i < 8; ++i) names.push_back(std::string(game) + "_" + std::to_string(i));
  }
  return names;
}

const std::vector<std::string> kPictureNames = {"DEMO01", "DEMO02", "DEMO03", "DEMO04",
                                                "DEMO05", "DEMO06", "DEMO07", "MYPIC"};

// The length of the MPEG audio Layer III frame whose header starts at p, or 0
// when the four bytes are no valid header.
std::size_t layer3FrameLength(const std::uint8_t* p) {
  // Bitrates in kbit/s by the header's bitrate index. Index 0 (free format) and 15 are rejected
  // below.
  static constexpr int kBitrates[2][15] = {
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},  // MPEG-1
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};     // MPEG-2 and 2.5
  static constexpr int kSampleRates[3] = {44100, 48000, 32000};             // MPEG-1
  const int version = (p[1] >> 3) & 3;  // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
  const int layer = (p[1] >> 1) & 3;    // 1 Layer III
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  // The first 11 bits must all be set (the sync word). Version 1 and rate index 3 are reserved
  // values.
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0 || version == 1 || layer != 1 || bitrateIndex == 0 ||
      bitrateIndex == 15 || rateIndex == 3) {
    return 0;
  }
  const bool mpeg1 = version == 3;
  const int sampleRate = kSampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int padding = (p[2] >> 1) & 1;
  // Integer division truncates. For MPEG-1 at 128 kbit/s and 44100 Hz, 144*1000*128/44100 gives
  // 417, or 418 with padding. For MPEG-2 at 64 kbit/s and 22050 Hz, 72*1000*64/22050 gives 208.
  return static_cast<std::size_t>((mpeg1 ? 144 : 72) * 1000 * kBitrates[mpeg1 ? 0 : 1][bitrateIndex] / sampleRate +
                                  padding);
}

// The number of frames when the bytes are nothing but whole Layer III frames.
int countLayer3Frames(std::span<const std::uint8_t> bytes) {
  // Gives 0 for empty input, and -1 when fewer than 4 bytes remain, a header is invalid, or a
  // frame runs past the end.
  int frames = 0;
  for (std::size_t at = 0; at < bytes.size(); ++frames) {
    if (bytes.size() - at < 4) return -1;
    const std::size_t length = layer3FrameLength(&bytes[at]);
    if (length == 0 || length > bytes.size() - at) return -1;
    at += length;
  }
  return frames;
}

// The size check guards against a wrong name list silently testing fewer sounds.
TEST(Resources, EveryGameSoundIsWholeMp3Frames) {
  const std::vector<std::string> names = soundNames();
  ASSERT_EQ(names.size(), 32u);
  for (const std::string& name : names) {
    const auto sound = findResource(ResourceType::RcData, name);
    ASSERT_TRUE(sound.has_value()) << name;
    // A few frames of a short sound: an information frame and the notes.
    EXPECT_GE(countLayer3Frames(*sound), 3) << name;
  }
}

// Every picture must be found as a Bitmap and decode to a valid BMP.
TEST(Resources, EveryPictureDecodesLargeEnoughForAnyPlayer) {
  for (const std::string& name : kPictureNames) {
    const auto bytes = findResource(ResourceType::Bitmap, name);
    ASSERT_TRUE(bytes.has_value()) << name;
    const auto picture = platform::decodeBmp(*bytes);
    ASSERT_TRUE(picture.has_value()) << name;
    // A player's picture size is two bytes, so at most 255 by 255.
    EXPECT_GE(picture->width(), 255) << name;
    EXPECT_GE(picture->height(), 255) << name;
  }
}

TEST(Resources, NamesIgnoreCase) {
  const auto upper = findResource(ResourceType::RcData, "TETRIS_7");
  const auto lower = findResource(ResourceType::RcData, "tetris_7");
  ASSERT_TRUE(upper && lower);
  // Equal data() pointers show that both spellings reach one stored resource, not two copies with
  // equal bytes.
  EXPECT_EQ(upper->data(), lower->data());
  EXPECT_TRUE(findResource(ResourceType::Bitmap, "MyPic"));
  EXPECT_TRUE(findResource(ResourceType::Bitmap, "Demo03"));
}

// Covers a number past 7, a name without a number, a trailing space, an empty name, DEMO08 beyond
// the list, DEMO1 without its zero (no prefix match), and right names under the wrong type in both
// directions.
TEST(Resources, MissingNamesAreAbsent) {
  struct Case {
    ResourceType type;
    const char* name;
  };
  for (const Case& c : {Case{ResourceType::RcData, "OTHELLO_8"}, Case{ResourceType::RcData, "OTHELLO"},
                        Case{ResourceType::RcData, "OTHELLO_0 "}, Case{ResourceType::RcData, ""},
                        Case{ResourceType::Bitmap, "DEMO08"}, Case{ResourceType::Bitmap, "DEMO1"},
                        Case{ResourceType::RcData, "DEMO01"}, Case{ResourceType::Bitmap, "SNAKE_0"}}) {
    EXPECT_FALSE(findResource(c.type, c.name).has_value()) << c.name;
  }
}

}  // namespace
