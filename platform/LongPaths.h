#pragma once
// longPath for many paths at a time: each folder's entries are read once,
// where longPath searches the folder again for every path that does not
// name its entry exactly (an 8.3 name, another case). For lists of
// thousands of files; an entry made, renamed or removed after its folder was
// read is not seen. A path this cannot answer as longPath would goes to
// longPath: on a FAT mount, whose volume finds names itself; a tail name no
// entry holds while the folder has entries not yet given a short name
// (longPath gives them theirs); a name the code page does not carry to the
// host and back; "." or ".." last.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class LongPaths {
 public:
  LongPaths();
  ~LongPaths();
  LongPaths(const LongPaths&) = delete;
  LongPaths& operator=(const LongPaths&) = delete;

  // As longPath(winPath).
  std::optional<std::string> of(const std::string& winPath);

 private:
  class Folder;
  std::map<std::string, std::unique_ptr<Folder>> folders_;  // by the folder's Windows path as given
};

}  // namespace platform
