#pragma once
// Fresh folders under TMPDIR for tests, each removed with everything in it.
#include <string>

namespace sim {

// Creates a new folder prefix-XXXXXX under TMPDIR (or /tmp) and returns its
// path; throws std::runtime_error when it cannot.
std::string MakeTempFolder(const std::string& prefix);

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "lumivox") : path_(MakeTempFolder(prefix)) {}
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file in the folder and returns its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace sim
