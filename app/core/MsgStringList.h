#pragma once
// A form's message table: every text the application shows from code is
// looked up here by key. Keys keep their insertion order and compare exactly
// (case-sensitive, whole string); a duplicate key is accepted and the first
// one wins. Texts are ANSI and may hold the placeholders "[variable]" and
// "[variable1]", each replaced at its first occurrence only.
//
// Code compares a button's caption with a table text to tell the button's
// state, so a lookup gives the same text every time.
#include <string>
#include <vector>

class TMsgStringList {
 public:
  // Name: the owning form's component name; the language files address the
  // table by it (Name in upper case + "_STR").
  explicit TMsgStringList(std::string name);

  const std::string& Name() const { return name_; }

  // Appends the entry; 0, or -1 when it could not be appended (the table
  // keeps neither half then).
  int Add(const std::string& key, const std::string& text);
  // True while there are as many texts as keys; the table is usable only then.
  bool IsConsistent() const { return keys_.size() == texts_.size(); }
  // The number of entries; -1 when the table is not consistent.
  int Count() const;
  // The Index-th key, or empty when there is none.
  void GetKey(int index, std::string& s) const;
  // Replaces the Index-th text; nothing when there is none.
  void SetText(int index, const std::string& text);

  // The four lookups: S becomes the text of the first entry with the key. A
  // key no entry has leaves S as the caller passed it; an inconsistent table
  // gives empty.
  void GetText(const std::string& key, std::string& s) const;
  // ... with the first "[variable]" replaced by N in decimal.
  void GetTextInt(const std::string& key, int n, std::string& s) const;
  // ... with the first "[variable]" replaced by Value.
  void GetTextStr(const std::string& key, const std::string& value, std::string& s) const;
  // ... with the first "[variable]" replaced by N1 and then, only when there
  // was one, the first "[variable1]" by N2.
  void GetText2(const std::string& key, int n1, int n2, std::string& s) const;

  // GetText into an empty string: the text, or empty for an unknown key.
  std::string Text(const std::string& key) const;

 private:
  // The entry's index, or -1.
  int Find(const std::string& key) const;

  std::string name_;
  std::vector<std::string> keys_;
  std::vector<std::string> texts_;
};
