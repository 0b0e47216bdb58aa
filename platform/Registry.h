#pragma once
// The registry, kept in one REGEDIT4 text file ([registry] file=). Keys and
// value names compare ignoring case and keep their case. Every call reads the
// file afresh; writes lock "<file>.lock", read again, change, write a
// temporary file and rename it, so separate programs never lose each other's
// values. Results are Windows codes (kErrorSuccess, kErrorFileNotFound, ...).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinError.h"

namespace platform::registry {

enum class Hive { LocalMachine, CurrentUser, ClassesRoot };

enum class ValueType { String, Integer, Binary };

struct Value {
  std::string name;  // empty for the key's default value
  ValueType type = ValueType::String;
  std::string text;               // String
  std::uint32_t integer = 0;      // Integer (REG_DWORD)
  std::vector<std::uint8_t> bytes;  // Binary
};

// Key paths are "SOFTWARE\\Vendor\\Product", without the hive.
bool keyExists(Hive hive, const std::string& key);
ErrorCode createKey(Hive hive, const std::string& key);
// Deletes a key with everything below it.
ErrorCode deleteKey(Hive hive, const std::string& key);

// kErrorFileNotFound when the key or value is missing, kErrorInvalidParameter
// when the value has another type.
ErrorCode readString(Hive hive, const std::string& key, const std::string& name, std::string& out);
ErrorCode readInteger(Hive hive, const std::string& key, const std::string& name, std::uint32_t& out);
ErrorCode readBinary(Hive hive, const std::string& key, const std::string& name,
                     std::vector<std::uint8_t>& out);
ErrorCode readValue(Hive hive, const std::string& key, const std::string& name, Value& out);

// Writing creates the key when missing.
ErrorCode writeString(Hive hive, const std::string& key, const std::string& name, const std::string& value);
ErrorCode writeInteger(Hive hive, const std::string& key, const std::string& name, std::uint32_t value);
ErrorCode writeBinary(Hive hive, const std::string& key, const std::string& name,
                      const std::vector<std::uint8_t>& value);
ErrorCode deleteValue(Hive hive, const std::string& key, const std::string& name);

// The direct sub-keys' names and the key's values, in a stable order
// (the order they were created in). kErrorFileNotFound when the key is missing.
ErrorCode subKeys(Hive hive, const std::string& key, std::vector<std::string>& names);
ErrorCode values(Hive hive, const std::string& key, std::vector<Value>& out);

}  // namespace platform::registry
