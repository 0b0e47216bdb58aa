/*
 * Loads a shared library by bare name from the program's own folder, or by an exact host path, and
 * looks up symbols in it. A failed load leaves symbol returning null for any name. Moving a handle
 * hands the loaded library to the new object, and the moved-from object no longer reports it as
 * loaded.
 */
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "tests/platform/DriveFixture.h"

namespace {

// The stand-in library that the build puts beside the test programs.
constexpr const char* kBesideTheProgram = "libFakeOggDll.so";

class DynamicLibraryTest : public platformtest::DriveFixture {};

TEST_F(DynamicLibraryTest, BareNameIsFoundBesideTheProgram) {
  const platform::DynamicLibrary library(kBesideTheProgram);
  ASSERT_TRUE(library.isLoaded());
  EXPECT_NE(library.symbol("ReadOggCommentFromFile"), nullptr);
  EXPECT_EQ(library.symbol("NoSuchFunction"), nullptr);
}

TEST_F(DynamicLibraryTest, HostPathIsOpenedAsItIs) {
  const auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / kBesideTheProgram;
  EXPECT_TRUE(platform::DynamicLibrary(beside.string()).isLoaded());
  // The same file name under the test's temporary folder does not exist, so a host path that
  // misses fails even though a file with that name sits beside the program.
  EXPECT_FALSE(platform::DynamicLibrary(dir.file(kBesideTheProgram)).isLoaded());
}

TEST_F(DynamicLibraryTest, MissingLibraryIsNotLoaded) {
  const platform::DynamicLibrary library("libNoSuchLibrary.so");
  EXPECT_FALSE(library.isLoaded());
  EXPECT_EQ(library.symbol("ReadOggCommentFromFile"), nullptr);
}

TEST_F(DynamicLibraryTest, MovedLibraryStaysLoadedOnce) {
  platform::DynamicLibrary first(kBesideTheProgram);
  platform::DynamicLibrary second(std::move(first));
  EXPECT_FALSE(first.isLoaded());
  EXPECT_TRUE(second.isLoaded());
  platform::DynamicLibrary third;
  third = std::move(second);
  EXPECT_NE(third.symbol("WriteOggCommentToFile"), nullptr);
}

}  // namespace
