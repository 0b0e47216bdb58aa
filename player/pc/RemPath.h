#pragma once
// The last PC folder the user browsed, remembered per drive root as
// "ROOT\=FOLDER\" pairs (upper case, one per root, unsorted).
#include <string>
#include <vector>

class TRemPath {
 public:
  // The pairs themselves; the application keeps them in its settings file.
  std::vector<std::string>& GetPathList() { return pairs_; }

  void SetRoot(std::string& root);
  void SetLastPath(std::string& path);
  void GetLastPath(std::string& path);
  int SetPair(const std::string& root, const std::string& folder);
  int FindPair(const std::string& root) const;

 private:
  std::vector<std::string> pairs_;
  std::string lastFolder_;
  std::string currentRoot_;
};
