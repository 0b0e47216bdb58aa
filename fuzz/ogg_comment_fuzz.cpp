// OggDll's comment read and rewrites over arbitrary bytes taken as a whole
// file (written to a temporary file, as the library reads files by name).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "oggdll/OggDll.h"
#include "platform/Drives.h"

namespace {

struct TempFile {
  TempFile() {
    char pattern[] = "/tmp/lumivox-ogg-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    hostPath = pattern;
    winPath = platform::toWindowsPath(hostPath).value_or("");
    if (winPath.empty()) std::abort();
  }
  ~TempFile() { std::remove(hostPath.c_str()); }
  std::string hostPath;
  std::string winPath;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempFile file;
  FILE* out = std::fopen(file.hostPath.c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  char buffer[OGGDLL_BUFFER_SIZE] = {};
  const int count = ReadOggCommentFromFile(file.winPath.c_str(), buffer);
  if (count >= 0) {
    // What was read written back (every comment kept), then one edited.
    WriteOggCommentToFile(file.winPath.c_str(), count, buffer);
    static const char comments[OGGDLL_BUFFER_SIZE] = "TITLE=fuzz";
    WriteOggCommentToFile(file.winPath.c_str(), 1, comments);
  }
  return 0;
}
