/*
 * Checks parseInteger against a table of texts, each giving a 32-bit value or no value.
 */
#include "platform/IntegerText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

TEST(IntegerText, ReadsAsTheClassLibraryDoes) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // Hex wraps to 32 bits: "$FFFFFFFF" is -1, so "-$FFFFFFFF" is 1, and "$80000000" is the minimum.
  // Decimal beyond the range is refused, as is hex past 8 digits. Leading spaces are skipped, but
  // a leading tab, trailing blanks, doubled signs and a sign after "$" are refused.
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"42", 42},           {"+7", 7},         {"  -13", -13},         {"$1F", 0x1F},
      {"0x1f", 0x1F},       {"0XfF", 0xFF},    {"-$10", -16},          {"$FFFFFFFF", -1},
      {"-$FFFFFFFF", 1},    {"$80000000", kMin}, {"2147483647", kMax}, {"-2147483648", kMin},
      {"2147483648", {}},   {"-2147483649", {}}, {"$100000000", {}},   {"", {}},
      {"   ", {}},          {"-", {}},         {"$", {}},              {"0x", {}},
      {"12x", {}},          {"12 ", {}},       {"--5", {}},            {"$-5", {}},
      {"1 2", {}},          {"\t5", {}},       {"$G", {}},             {"99999999999999999999", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::parseInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
