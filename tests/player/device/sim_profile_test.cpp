/*
 * Checks sim::MakeProfile itself, with default and with chosen options. The bytes at even offsets
 * and the bytes at odd offsets each sum to zero modulo 256. The song limit sits at 38, the flags
 * at 255, the picture height at 128 and the model text at 22.
 */
#include <gtest/gtest.h>

#include "player/files/ZqUtil.h"
#include "tests/support/SimPlayer.h"

namespace {

TEST(SimProfile, EvenAndOddSumsAreZero) {
  sim::ProfileOptions options;
  options.songLimit = 1234;
  options.flags = 0x14;
  options.pictureHeight = 64;
  options.pictureWidth = 128;
  options.modelId = "R4170";
  for (const sim::ProfileOptions& profile : {sim::ProfileOptions{}, options}) {
    const std::array<std::uint8_t, 512> bytes = sim::MakeProfile(profile);
    unsigned even = 0;
    unsigned odd = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      even += bytes[i];
      odd += bytes[i + 1];
    }
    EXPECT_EQ(even % 256, 0u);
    EXPECT_EQ(odd % 256, 0u);
    EXPECT_EQ(ReadU16(&bytes[38]), profile.songLimit);
    EXPECT_EQ(bytes[255], profile.flags);
    EXPECT_EQ(bytes[128], profile.pictureHeight);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[22])), profile.modelId);
  }
}

}  // namespace
