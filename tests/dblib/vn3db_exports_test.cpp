// What a host sees of the built library file: exactly the ten exports, and
// the product version.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/ProductVersion.h"
#include "tests/support/OutsideTools.h"

namespace {

// Lists the symbols the library file defines for dynamic linking. Each output line is read as
// address, type and name. Every symbol must be a text ("T") symbol, and the set of names must
// equal the ten that Vn3DbLibrary::Load binds, no more and no fewer.
TEST(Vn3DbExports, ExactlyTheTenFunctionsAreVisible) {
  const sim::CommandResult result = sim::RunCommand("nm -D --defined-only " + sim::ShellQuoted(VN3DB_PATH));
  ASSERT_EQ(result.status, 0) << result.out;
  std::set<std::string> names;
  std::istringstream lines(result.out);
  std::string address, type, name;
  while (lines >> address >> type >> name) {
    EXPECT_EQ(type, "T") << name;
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"AddRecByFileName", "DelRecByFileName", "EnumVn3Device",
                                          "GetMetaDataByFileName", "GetSerialNumber", "InitDb",
                                          "RemoveMissedFileFromDB", "SearchRecByFileName",
                                          "SetMetaDataByFileName", "Vn3DevExist"}));
}

// The file's version resource packs major and minor into the most significant word and release and
// build into the least, each high part shifted by 16. For example, version 2.5 gives 0x00020005.
TEST(Vn3DbExports, CarriesTheProductVersion) {
  const auto version = platform::detail::readProductVersionOfHostFile(VN3DB_PATH);
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->mostSignificant, (LUMIVOX_VERSION_MAJOR << 16u) | LUMIVOX_VERSION_MINOR);
  EXPECT_EQ(version->leastSignificant, (LUMIVOX_VERSION_RELEASE << 16u) | LUMIVOX_VERSION_BUILD);
}

}  // namespace
