/*
 * Implements the message table as two parallel vectors, keys_ and texts_, where entry i is
 * keys_[i] with texts_[i]. Add keeps them the same length even when an allocation fails. Every
 * lookup goes through GetText, which refuses an inconsistent table and otherwise scans linearly
 * through Find, so the earliest duplicate key wins. The formatted lookups substitute placeholders
 * with ReplaceFirst after the plain text is fetched.
 */
#include "app/core/MsgStringList.h"

#include <new>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kVariable = "[variable]";
constexpr std::string_view kVariable1 = "[variable1]";

// Replaces the placeholder's first occurrence; False when there is none.
bool ReplaceFirst(std::string& text, std::string_view placeholder, const std::string& value) {
  const std::size_t at = text.find(placeholder);
  if (at == std::string::npos) return false;
  text.replace(at, placeholder.size(), value);
  return true;
}

}  // namespace

TMsgStringList::TMsgStringList(std::string name) : name_(std::move(name)) {}

int TMsgStringList::Add(const std::string& key, const std::string& text) {
  try {
    keys_.push_back(key);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  try {
    texts_.push_back(text);
  } catch (const std::bad_alloc&) {
    // Takes back the key so both vectors stay the same length. Without it IsConsistent would turn
    // false and every lookup would give empty.
    keys_.pop_back();
    return -1;
  }
  return 0;
}

int TMsgStringList::Count() const { return IsConsistent() ? static_cast<int>(keys_.size()) : -1; }

void TMsgStringList::GetKey(int index, std::string& s) const {
  s = index >= 0 && static_cast<std::size_t>(index) < keys_.size() ? keys_[index] : std::string();
}

void TMsgStringList::SetText(int index, const std::string& text) {
  if (index >= 0 && static_cast<std::size_t>(index) < texts_.size()) texts_[index] = text;
}

int TMsgStringList::Find(const std::string& key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return static_cast<int>(i);
  }
  return -1;
}

void TMsgStringList::GetText(const std::string& key, std::string& s) const {
  if (!IsConsistent()) {
    s.clear();
    return;
  }
  if (const int index = Find(key); index >= 0) s = texts_[index];
}

void TMsgStringList::GetTextInt(const std::string& key, int n, std::string& s) const {
  GetText(key, s);
  ReplaceFirst(s, kVariable, std::to_string(n));
}

void TMsgStringList::GetTextStr(const std::string& key, const std::string& value, std::string& s) const {
  GetText(key, s);
  ReplaceFirst(s, kVariable, value);
}

void TMsgStringList::GetText2(const std::string& key, int n1, int n2, std::string& s) const {
  GetText(key, s);
  // For example, "total:[variable] Current:[variable1]" with 5 and 2 gives "total:5 Current:2". A
  // text without "[variable]" gets neither placeholder replaced.
  if (ReplaceFirst(s, kVariable, std::to_string(n1))) ReplaceFirst(s, kVariable1, std::to_string(n2));
}

std::string TMsgStringList::Text(const std::string& key) const {
  std::string s;
  GetText(key, s);
  return s;
}
