/*
 * Remembers the last folder browsed under each drive root as upper-case "ROOT\=FOLDER\" strings in
 * pairs_. SetRoot picks the current root, SetLastPath stores a folder under it and GetLastPath
 * reads it back. Each uses "C:\" for a missing root and the root itself for a missing folder.
 * lastFolder_ is what they hand back through their reference arguments.
 */
#include "player/pc/RemPath.h"

#include "platform/FileSystem.h"
#include "player/files/ZqUtil.h"

namespace {

constexpr const char* kDefaultRoot = "C:\\";

// Empty, or not a folder that exists now.
bool IsGone(const std::string& folder) {
  return folder.empty() || !platform::directoryExists(WithTrailingBackslash(folder));
}

// Without an "=" the whole string is the name, since find gives npos.
std::string PairName(const std::string& pair) { return pair.substr(0, pair.find('=')); }

std::string PairValue(const std::string& pair) {
  const std::size_t separator = pair.find('=');
  return separator == std::string::npos ? std::string() : pair.substr(separator + 1);
}

std::string MakePair(const std::string& root, const std::string& folder) {
  return UpperCaseAnsi(root) + "=" + UpperCaseAnsi(folder);
}

}  // namespace

void TRemPath::SetRoot(std::string& root) {
  if (IsGone(root)) root = kDefaultRoot;
  currentRoot_ = WithTrailingBackslash(root);
  const int index = FindPair(currentRoot_);
  if (index < 0) {
    pairs_.push_back(MakePair(currentRoot_, currentRoot_));
  } else if (const std::string folder = PairValue(pairs_[index]); IsGone(folder)) {
    pairs_[index] = MakePair(currentRoot_, currentRoot_);
  } else {
    lastFolder_ = folder;
  }
  root = currentRoot_;
}

void TRemPath::SetLastPath(std::string& path) {
  // lastFolder_ takes the path as passed only when SetPair stored a pair; otherwise the caller
  // gets the previous folder back.
  if (SetPair(currentRoot_, path) >= 0) lastFolder_ = path;
  path = lastFolder_;
}

void TRemPath::GetLastPath(std::string& path) {
  if (IsGone(currentRoot_)) currentRoot_ = kDefaultRoot;
  const int index = FindPair(currentRoot_);
  const std::string folder = index < 0 ? std::string() : PairValue(pairs_[index]);
  if (IsGone(folder)) {
    // Makes or resets the pair; the last folder stays the one remembered before.
    std::string root = currentRoot_;
    SetRoot(root);
  } else {
    lastFolder_ = folder;
  }
  path = lastFolder_;
}

int TRemPath::SetPair(const std::string& root, const std::string& folder) {
  const std::string pairRoot = WithTrailingBackslash(IsGone(root) ? kDefaultRoot : root);
  const std::string pairFolder = WithTrailingBackslash(IsGone(folder) ? pairRoot : folder);
  const int index = FindPair(pairRoot);
  if (index >= 0) {
    pairs_[index] = MakePair(pairRoot, pairFolder);
    return index;
  }
  // A new pair only for a folder that lies on the root.
  if (UpperCaseAnsi(pairFolder).find(UpperCaseAnsi(pairRoot)) == std::string::npos) return -1;
  pairs_.push_back(MakePair(pairRoot, pairFolder));
  return static_cast<int>(pairs_.size()) - 1;
}

int TRemPath::FindPair(const std::string& root) const {
  // Both sides get the trailing "\" and upper case, so "c:" finds the pair "C:\=C:\MUSIC\".
  const std::string name = UpperCaseAnsi(WithTrailingBackslash(root));
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (UpperCaseAnsi(PairName(pairs_[i])) == name) return static_cast<int>(i);
  }
  return -1;
}
