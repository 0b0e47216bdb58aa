#pragma once
// drvsetup's string table: the texts of its message boxes by id, in the
// languages it carries (Traditional Chinese, English, Japanese, Simplified
// Chinese), all with the same English texts.
#include <string>

namespace drvsetup {

enum StringId : unsigned {
  kStrFinish = 1,
  kStrInstalled = 2,
  kStrError = 3,
  kStrCopyFileError = 4,
};

// LoadStringA into a 256-byte buffer: the text of the id in the language of
// the system code page (English when the table lacks it), at most 255 bytes;
// empty for an unknown id.
std::string LoadString(unsigned id);

}  // namespace drvsetup
