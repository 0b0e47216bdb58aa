#pragma once
// A fresh folder under TMPDIR for one test, removed with everything in it:
// the shared one of tests/support, by the name the platform tests use.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/TempFolder.h"

namespace platformtest {

using TempFolder = sim::TempFolder;

}  // namespace platformtest
