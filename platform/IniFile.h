#pragma once
// INI files as the class library's ini-file class reads them: sections and
// keys compare ignoring ASCII case and keep the case they were written with.
#include <string>
#include <vector>

namespace platform {

class IniFile {
 public:
  // Reads the file at a host path; a missing or unreadable file is empty.
  explicit IniFile(std::string hostPath);

  const std::string& hostPath() const { return hostPath_; }
  // True when the file was there and could be read (an empty file too).
  bool loaded() const { return loaded_; }

  std::string readString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // The value as parseInteger reads it; the default when it is missing or no such number.
  int readInteger(const std::string& section, const std::string& key, int defaultValue) const;
  void writeString(const std::string& section, const std::string& key, const std::string& value);
  void eraseSection(const std::string& section);

  bool sectionExists(const std::string& section) const;
  std::vector<std::string> sections() const;
  // The keys of a section in file order.
  std::vector<std::string> keys(const std::string& section) const;
  // The section's lines as "key=value", in file order.
  std::vector<std::string> sectionValues(const std::string& section) const;

  // Writes the file back (through a temporary file and a rename); False on failure.
  bool save() const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* findSection(const std::string& name) const;
  Section* findSection(const std::string& name);

  std::string hostPath_;
  bool loaded_ = false;
  std::vector<Section> sections_;
};

}  // namespace platform
