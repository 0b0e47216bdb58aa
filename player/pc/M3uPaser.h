#pragma once
// An M3U play list turned into absolute track paths, relative entries
// resolved against the play list's own folder.
#include <string>
#include <vector>

class TM3uPaser {
 public:
  // Replaces the entries with the file's; raises EInOutError when it cannot be read.
  void LoadFromFile(const std::string& fileName);
  int GetCount() const { return static_cast<int>(entries_.size()); }
  bool GetItem(int index, std::string& text) const;

 private:
  std::vector<std::string> entries_;
};
