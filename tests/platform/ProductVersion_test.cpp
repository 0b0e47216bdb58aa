/*
 * Tests reading a version block, made of a marker and four 16-bit parts, from a file's bytes. The
 * block is embedded in this test binary by LUMIVOX_EMBED_PRODUCT_VERSION. The file is reached by
 * host path through readProductVersionOfHostFile, or by Windows path through the drive mapping.
 * Synthetic files check little-endian reading, blocks split across reads, and files that are
 * truncated, missing or not files.
 */
#include "platform/ProductVersion.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include "platform/private/Config.h"
#include "platform/Drives.h"
#include "platform/private/HostFiles.h"
#include "tests/support/TempFolder.h"

LUMIVOX_EMBED_PRODUCT_VERSION(2, 0, 16, 0);

namespace {

using platform::detail::readProductVersionOfHostFile;

// The marker taken from this program's own block, so that the test source
// spells it nowhere else.
std::string marker() {
  // Copies the whole marker array, sizeof bytes, including any zero bytes.
  return std::string(lumivox_product_version_block.marker, sizeof lumivox_product_version_block.marker);
}

TEST(ProductVersion, FindsTheBlockEmbeddedInAProgram) {
  const auto version = readProductVersionOfHostFile("/proc/self/exe");
  ASSERT_TRUE(version.has_value());
  // The parts pack as major << 16 | minor = 2 << 16, and build << 16 | fourth = 16 << 16.
  EXPECT_EQ(version->mostSignificant, 2u << 16 | 0u);
  EXPECT_EQ(version->leastSignificant, 16u << 16 | 0u);
}

TEST(ProductVersion, OnlyTheEmbeddedBlockHoldsTheMarker) {
  // The reader builds its marker at run time; were it folded into a constant,
  // every program linking the layer would carry a false block.
  const std::string image = platform::hostfiles::readAll("/proc/self/exe").value_or("");
  ASSERT_FALSE(image.empty());
  const std::size_t first = image.find(marker());
  ASSERT_NE(first, std::string::npos);
  // A second search from one past the first hit must find nothing.
  EXPECT_EQ(image.find(marker(), first + 1), std::string::npos);
}

TEST(ProductVersion, FindsTheBlockByWindowsPath) {
  sim::TempFolder dir;
  ::setenv("LUMIVOX_PLATFORM", dir.file("none.ini").c_str(), 1);  // C: is "/"
  platform::reloadConfig();
  platform::rescanDrives();
  // The Windows path's case is ignored when it is mapped onto /proc/self/exe.
  const auto version = platform::readProductVersion("c:\\PROC\\self\\Exe");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->mostSignificant, 2u << 16);
  EXPECT_FALSE(platform::readProductVersion("C:\\proc\\self\\no such file"));
  EXPECT_FALSE(platform::readProductVersion("Q:\\proc\\self\\exe"));
}

TEST(ProductVersion, ReadsTheFourPartsLittleEndian) {
  sim::TempFolder dir;
  const std::string parts("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Case {
    std::size_t offset;  // of the block; 1 MiB - 10 puts it across two reads
    bool complete;
  };
  // Bytes 01 to 08 read as the parts 0x0201, 0x0403, 0x0605 and 0x0807, paired high then low into
  // 0x02010403 and 0x06050807. The case at offset 100 drops the last byte, so the block is
  // incomplete and no version is read.
  for (const Case& c : {Case{0, true}, Case{7, true}, Case{(1u << 20) - 10, true}, Case{(1u << 20) - 3, true},
                        Case{100, false}}) {
    const std::string block = marker() + (c.complete ? parts : parts.substr(0, 7));
    const auto version = readProductVersionOfHostFile(dir.write("file.bin", std::string(c.offset, 'x') + block));
    ASSERT_EQ(version.has_value(), c.complete) << c.offset;
    if (!version) continue;
    EXPECT_EQ(version->mostSignificant, 0x02010403u) << c.offset;
    EXPECT_EQ(version->leastSignificant, 0x06050807u) << c.offset;
  }
}

TEST(ProductVersion, NoBlockNoVersion) {
  sim::TempFolder dir;
  EXPECT_FALSE(readProductVersionOfHostFile(dir.write("plain.bin", std::string(5000, '\0'))));
  EXPECT_FALSE(readProductVersionOfHostFile(dir.write("empty.bin", "")));
  // Only part of the marker, so there is no block.
  EXPECT_FALSE(readProductVersionOfHostFile(dir.write("partial.bin", "xx" + marker().substr(0, 15))));
  EXPECT_FALSE(readProductVersionOfHostFile(dir.file("missing.bin")));
  // A folder, not a file, also gives no version.
  EXPECT_FALSE(readProductVersionOfHostFile(dir.path()));
}

}  // namespace
