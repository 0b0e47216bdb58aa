/*
 * Keeps registry keys and values in one REGEDIT4 text file. Every public call loads the whole file
 * into a Store, a flat list of keys in creation order, and works on that copy. Reads load without
 * taking any lock. Changes go through modify: it takes an exclusive flock on the lock file, loads
 * the file again, applies the change to the Store, and writes the formatted text back through
 * hostfiles::replaceContent. Key paths are normalized before use, and hives, keys and value names
 * match ignoring ASCII case while keeping the case they were stored with.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/private/AsciiText.h"
#include "platform/private/Config.h"
#include "platform/private/HostFiles.h"
#include "platform/private/UniqueFd.h"

namespace platform::registry {

namespace {

// The registry file in memory: every key in the order it was created, hives
// included by name so that hives this layer does not use survive a rewrite.
struct Key {
  std::string hive;  // "HKEY_LOCAL_MACHINE", ...
  // Always normalized, with no leading, trailing or doubled backslashes; isBelow and subKeys rely
  // on this when they cut a path at a given length.
  std::string path;  // "SOFTWARE\\Vendor", empty for the hive itself
  std::vector<Value> values;
};

// A Key pointer or reference lasts only until the next emplace_back, which can move every key;
// parse keeps an index for that reason.
struct Store {
  std::vector<Key> keys;
};

// format writes this as the first line. parse never checks it: the line is skipped because it is
// neither a section nor a value.
constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kHexPrefix = "hex:";

const char* hiveName(Hive hive) {
  switch (hive) {
    case Hive::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case Hive::CurrentUser:
      return "HKEY_CURRENT_USER";
    case Hive::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
  }
  // Reached only for a value outside the enum.
  return "HKEY_LOCAL_MACHINE";
}

// The path with empty components dropped: "\\A\\\\B\\" is "A\\B".
std::string normalizedPath(std::string_view path) {
  // start runs up to path.size() inclusive so that the last component is taken, and each piece
  // between backslashes is appended only when it is not empty. An empty result names the hive
  // itself.
  std::string result;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!result.empty()) result += '\\';
      result.append(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return result;
}

Key* findKey(Store& store, std::string_view hive, std::string_view path) {
  // This is a linear search, and the first match wins. Keys are only ever added by ensureKey after
  // a failed lookup, so each hive and path, compared ignoring case, has at most one key.
  for (Key& key : store.keys) {
    if (ascii::equalBytesIgnoringAsciiCase(key.hive, hive) && ascii::equalBytesIgnoringAsciiCase(key.path, path)) return &key;
  }
  return nullptr;
}

// The key, created with every missing parent (parents first, so the order
// of creation is the order of the file). The hive itself ("") always exists
// and gets a key of its own only to hold values.
Key& ensureKey(Store& store, const std::string& hive, const std::string& path) {
  std::size_t end = 0;
  Key* key = nullptr;
  // For "A\\B" the first pass takes the prefix "A", cut at the backslash at index 1, and the
  // second takes the whole "A\\B" once find returns npos; whichever is missing is created. An
  // empty path makes a single pass with the prefix "", which is the hive's own key.
  do {
    end = path.find('\\', end + 1);
    const std::string prefix = path.substr(0, end);
    key = findKey(store, hive, prefix);
    // emplace_back may move every key, so earlier pointers become invalid; the reference returned
    // here lasts only until the next key is added.
    if (key == nullptr) key = &store.keys.emplace_back(Key{hive, prefix, {}});
  } while (end != std::string::npos);
  return *key;
}

bool keyPresent(Store& store, Hive hive, const std::string& path) {
  // The hive itself counts as present even when the file has no section for it.
  return path.empty() || findKey(store, hiveName(hive), path) != nullptr;
}

Value* findValue(Key& key, std::string_view name) {
  for (Value& value : key.values) {
    if (ascii::equalBytesIgnoringAsciiCase(value.name, name)) return &value;
  }
  return nullptr;
}

// True when the key below is path's descendant (or path itself when inclusive).
bool isBelow(const Key& key, std::string_view hive, std::string_view path, bool inclusive) {
  if (!ascii::equalBytesIgnoringAsciiCase(key.hive, hive)) return false;
  // With the hive as path, every key of the hive is below it except the hive's own key, which only
  // the inclusive form admits.
  if (path.empty()) return inclusive || !key.path.empty();
  // A key of the same length is either path itself or a sibling, so only the inclusive form can
  // match here.
  if (key.path.size() == path.size()) return inclusive && ascii::equalBytesIgnoringAsciiCase(key.path, path);
  // The backslash check keeps "A\\BC" from counting as below "A\\B".
  return key.path.size() > path.size() && key.path[path.size()] == '\\' &&
         ascii::equalBytesIgnoringAsciiCase(std::string_view(key.path).substr(0, path.size()), path);
}

// ---- Reading the file ----

// A quoted text from just after its opening quote: \\ and \" are escapes.
// Nothing when the closing quote is missing; pos ends after it.
std::optional<std::string> parseQuoted(std::string_view line, std::size_t& pos) {
  std::string text;
  // A backslash takes the next character literally, so \n yields "n", not a line break. A
  // backslash at the very end is kept as itself, the loop then ends without a closing quote, and
  // the result is nothing.
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return text;
    if (c == '\\' && pos < line.size()) {
      text += line[pos++];
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

int hexValue(char c) {
  // Returns -1 for any character that is not a hex digit, which is how parseHexBytes rejects an
  // item.
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = ascii::toLower(c);
  return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t pos = 0;
  // Each item, trimmed, must be exactly two hex digits, so "0a, FF" gives 0x0a and 0xff. A
  // trailing comma ends the loop and is accepted. An empty item between two commas rejects the
  // whole text. Empty text gives an empty vector.
  while (pos < text.size()) {
    const std::size_t comma = text.find(',', pos);
    const std::string_view item =
        ascii::trim(text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
    if (item.size() != 2 || hexValue(item[0]) < 0 || hexValue(item[1]) < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(hexValue(item[0]) * 16 + hexValue(item[1])));
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return bytes;
}

// The data after "=": "text", dword:xxxxxxxx, hex:aa,bb or hex(n):aa,bb.
std::optional<Value> parseData(std::string_view data) {
  Value value;
  if (!data.empty() && data[0] == '"') {
    std::size_t pos = 1;
    auto text = parseQuoted(data, pos);
    if (!text) return std::nullopt;
    value.type = ValueType::String;
    value.text = std::move(*text);
    return value;
  }
  if (data.substr(0, kDwordPrefix.size()) == kDwordPrefix) {
    const std::string_view digits = data.substr(kDwordPrefix.size());
    // The digits parse in base 16 into the uint32 field. All of them must be consumed, and there
    // may be at most eight: "dword:0000002a" reads 42, while a bare "dword:", nine digits or
    // trailing text rejects the line.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value.integer, 16);
    if (digits.empty() || digits.size() > 8 || error != std::errc() || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    value.type = ValueType::Integer;
    return value;
  }
  std::size_t colon = std::string_view::npos;
  if (data.substr(0, kHexPrefix.size()) == kHexPrefix) {
    // For "hex:" the colon sits at index 3. For "hex(7):aa" find returns 5 and the increment moves
    // colon onto the ':' at 6. The number in parentheses is not kept: every hex form reads as
    // Binary, and format writes it back as plain "hex:".
    colon = kHexPrefix.size() - 1;
  } else if (data.substr(0, 4) == "hex(") {
    colon = data.find("):");
    if (colon != std::string_view::npos) ++colon;
  }
  if (colon == std::string_view::npos) return std::nullopt;
  auto bytes = parseHexBytes(data.substr(colon + 1));
  if (!bytes) return std::nullopt;
  value.type = ValueType::Binary;
  value.bytes = std::move(*bytes);
  return value;
}

// A line "name"=data or @=data; nothing for anything else.
std::optional<Value> parseValueLine(std::string_view line) {
  std::size_t pos = 0;
  std::string name;
  // line is never empty here because parse skips empty lines first. "@" leaves the name empty,
  // which marks the key's default value.
  if (line[0] == '@') {
    pos = 1;
  } else if (line[0] == '"') {
    pos = 1;
    auto quoted = parseQuoted(line, pos);
    if (!quoted) return std::nullopt;
    name = std::move(*quoted);
  } else {
    return std::nullopt;
  }
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || line[pos] != '=') return std::nullopt;
  auto value = parseData(ascii::trim(line.substr(pos + 1)));
  if (value) value->name = std::move(name);
  return value;
}

// Logical lines: a line ending in "\" goes on in the next (long hex data).
std::vector<std::string> logicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Each physical line loses its CR and is trimmed before the test, so spaces after a
    // continuation backslash are allowed. A line starting with "[" is never joined to the next
    // one.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = ascii::trim(line);
    start = end + 1;
    const bool continues = !line.empty() && line.back() == '\\' && line[0] != '[';
    current.append(continues ? line.substr(0, line.size() - 1) : line);
    if (!continues) lines.push_back(std::move(current)), current.clear();
  }
  // A continuation on the last line, with nothing after it, is still kept.
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// A section "[HIVE\path]"; "[-...]" (a deletion in an import file) and
// anything unreadable select no key, so their values are passed over.
Key* sectionKey(Store& store, std::string_view line) {
  // parse has checked that the line starts with '[' and ends with ']'. "[]" gives an empty name
  // and selects no key. "[HKEY_CURRENT_USER]" has no backslash and selects the hive's own key. A
  // key found ignoring case is reused, so its first spelling stays.
  const std::string_view name = line.substr(1, line.rfind(']') - 1);
  if (name.empty() || name[0] == '-') return nullptr;
  const std::size_t slash = name.find('\\');
  const std::string hive(name.substr(0, slash));
  const std::string path = slash == std::string_view::npos ? "" : normalizedPath(name.substr(slash + 1));
  return &ensureKey(store, hive, path);
}

Store parse(std::string_view text) {
  Store store;
  std::optional<std::size_t> current;
  for (const std::string& line : logicalLines(text)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']') {
      Key* key = sectionKey(store, line);
      // Stored as an index, because later sections add keys that may move the vector.
      current = key == nullptr ? std::nullopt : std::optional(static_cast<std::size_t>(key - store.keys.data()));
      continue;
    }
    auto value = parseValueLine(line);
    // Values before the first section, values under a skipped section, and lines that do not parse
    // are all dropped, so they are gone after the next rewrite.
    if (!current || !value) continue;
    Key& key = store.keys[*current];
    // A repeated name within a key replaces the earlier value in its place, so the last one in the
    // file wins.
    if (Value* existing = findValue(key, value->name)) {
      *existing = std::move(*value);
    } else {
      key.values.push_back(std::move(*value));
    }
  }
  return store;
}

Store load() {
  const auto text = hostfiles::readAll(config().registryFile);
  // When readAll yields nothing, the registry reads as empty: reads report missing keys, and a
  // change starts from an empty store.
  return text ? parse(*text) : Store{};
}

// ---- Writing the file ----

std::string quoted(const std::string& text) {
  // Escapes exactly the two characters that parseQuoted unescapes, so any storable text reads back
  // unchanged.
  std::string result = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') result += '\\';
    result += c;
  }
  return result + "\"";
}

std::string formatData(const Value& value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  switch (value.type) {
    case ValueType::String:
      return quoted(value.text);
    case ValueType::Integer: {
      std::string text(kDwordPrefix);
      // Always eight lowercase digits, most significant first, so 42 is written as dword:0000002a.
      for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value.integer >> shift) & 0xF];
      return text;
    }
    case ValueType::Binary: {
      std::string text(kHexPrefix);
      // All bytes go on one line, without continuation lines.
      for (std::size_t i = 0; i < value.bytes.size(); ++i) {
        if (i > 0) text += ',';
        text += kDigits[value.bytes[i] >> 4];
        text += kDigits[value.bytes[i] & 0xF];
      }
      return text;
    }
  }
  return {};
}

// CR LF, as the registry editor writes it.
std::string format(const Store& store) {
  std::string text = std::string(kHeader) + "\r\n\r\n";
  // Each key becomes a section header, then its values, then a blank line, in store order. A key
  // with no values still gets its section, which is how empty keys survive a rewrite.
  for (const Key& key : store.keys) {
    text += "[" + key.hive + (key.path.empty() ? "" : "\\" + key.path) + "]\r\n";
    for (const Value& value : key.values) {
      text += (value.name.empty() ? std::string("@") : quoted(value.name)) + "=" + formatData(value) + "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

// The lock on "<file>.lock" for one change; released when it goes.
// (Closing the descriptor releases the lock.)
class WriteLock {
 public:
  explicit WriteLock(const std::string& lockPath) : fd_(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // flock is retried only after EINTR. Any other failure closes the descriptor, and held() then
    // reports false. The lock file is created when missing and is never removed.
    while (fd_.valid() && ::flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) fd_.reset();
    }
  }
  bool held() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

// Locks, reads the file again, applies the change and replaces the file.
ErrorCode modify(const std::function<ErrorCode(Store&)>& change) {
  const std::string file = config().registryFile;
  std::error_code ignored;
  // The directory may not exist before the first write. Failing here is ignored, and the failure
  // shows up as a lock that is not held or a failed write.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
  const WriteLock lock(file + ".lock");
  if (!lock.held()) return kErrorAccessDenied;
  // Loading only after the lock is held keeps changes that other writers made since this caller
  // last read the file.
  Store store = load();
  const ErrorCode result = change(store);
  // A change that reports an error leaves the file untouched.
  if (result != kErrorSuccess) return result;
  return hostfiles::replaceContent(file, format(store)) ? kErrorSuccess : kErrorWriteFault;
}

// The file is line based: a line break inside a name or a text cannot be stored.
bool storable(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

ErrorCode writeValue(Hive hive, const std::string& key, Value value) {
  // The raw key is checked before it is normalized; normalizing removes only backslashes, so a
  // line break would survive it.
  if (!storable(value.name) || !storable(value.text) || !storable(key)) return kErrorInvalidParameter;
  const std::string path = normalizedPath(key);
  return modify([&](Store& store) {
    // A value that exists with another type is replaced outright.
    Key& target = ensureKey(store, hiveName(hive), path);
    if (Value* existing = findValue(target, value.name)) {
      value.name = existing->name;  // the name keeps the case it was created with
      *existing = std::move(value);
    } else {
      target.values.push_back(std::move(value));
    }
    return kErrorSuccess;
  });
}

template <typename Out>
ErrorCode readTyped(Hive hive, const std::string& key, const std::string& name, ValueType type, Out Value::*field,
                    Out& out) {
  Value value;
  const ErrorCode result = readValue(hive, key, name, value);
  if (result != kErrorSuccess) return result;
  if (value.type != type) return kErrorInvalidParameter;
  out = std::move(value.*field);
  return kErrorSuccess;
}

}  // namespace

bool keyExists(Hive hive, const std::string& key) {
  Store store = load();
  // An empty key, or one made only of backslashes, is the hive and is always reported present.
  return keyPresent(store, hive, normalizedPath(key));
}

ErrorCode createKey(Hive hive, const std::string& key) {
  const std::string path = normalizedPath(key);
  if (!storable(path)) return kErrorInvalidParameter;
  // The hive exists without any section of its own, so nothing is written for it.
  if (path.empty()) return kErrorSuccess;
  return modify([&](Store& store) {
    ensureKey(store, hiveName(hive), path);
    return kErrorSuccess;
  });
}

ErrorCode deleteKey(Hive hive, const std::string& key) {
  const std::string path = normalizedPath(key);
  if (path.empty()) return kErrorAccessDenied;  // a hive cannot be deleted
  return modify([&](Store& store) {
    if (findKey(store, hiveName(hive), path) == nullptr) return kErrorFileNotFound;
    // The inclusive form removes the key together with every descendant: "A\\B" takes "A\\B\\C"
    // with it but not "A\\BC".
    std::erase_if(store.keys, [&](const Key& k) { return isBelow(k, hiveName(hive), path, true); });
    return kErrorSuccess;
  });
}

ErrorCode readValue(Hive hive, const std::string& key, const std::string& name, Value& out) {
  Store store = load();
  // An empty key names the hive's own key, which exists only after values were written to it. An
  // empty name asks for the default value.
  Key* found = findKey(store, hiveName(hive), normalizedPath(key));
  if (found == nullptr) return kErrorFileNotFound;
  Value* value = findValue(*found, name);
  if (value == nullptr) return kErrorFileNotFound;
  out = std::move(*value);
  return kErrorSuccess;
}

ErrorCode readString(Hive hive, const std::string& key, const std::string& name, std::string& out) {
  return readTyped(hive, key, name, ValueType::String, &Value::text, out);
}

ErrorCode readInteger(Hive hive, const std::string& key, const std::string& name, std::uint32_t& out) {
  return readTyped(hive, key, name, ValueType::Integer, &Value::integer, out);
}

ErrorCode readBinary(Hive hive, const std::string& key, const std::string& name, std::vector<std::uint8_t>& out) {
  return readTyped(hive, key, name, ValueType::Binary, &Value::bytes, out);
}

ErrorCode writeString(Hive hive, const std::string& key, const std::string& name, const std::string& value) {
  // The aggregate follows Value's field order (name, type, text, integer, bytes); the members the
  // type does not use stay empty or zero.
  return writeValue(hive, key, Value{name, ValueType::String, value, 0, {}});
}

ErrorCode writeInteger(Hive hive, const std::string& key, const std::string& name, std::uint32_t value) {
  return writeValue(hive, key, Value{name, ValueType::Integer, {}, value, {}});
}

ErrorCode writeBinary(Hive hive, const std::string& key, const std::string& name,
                      const std::vector<std::uint8_t>& value) {
  return writeValue(hive, key, Value{name, ValueType::Binary, {}, 0, value});
}

ErrorCode deleteValue(Hive hive, const std::string& key, const std::string& name) {
  const std::string path = normalizedPath(key);
  return modify([&](Store& store) {
    Key* found = findKey(store, hiveName(hive), path);
    if (found == nullptr) return kErrorFileNotFound;
    const auto removed =
        std::erase_if(found->values, [&](const Value& v) { return ascii::equalBytesIgnoringAsciiCase(v.name, name); });
    // Names are unique ignoring case within a key, so at most one value is removed. Finding none
    // gives kErrorFileNotFound.
    return removed > 0 ? kErrorSuccess : kErrorFileNotFound;
  });
}

ErrorCode subKeys(Hive hive, const std::string& key, std::vector<std::string>& names) {
  const std::string path = normalizedPath(key);
  Store store = load();
  if (!keyPresent(store, hive, path)) return kErrorFileNotFound;
  // Cleared only after the presence check, so a missing key leaves names as it was.
  names.clear();
  for (const Key& k : store.keys) {
    if (!isBelow(k, hiveName(hive), path, false)) continue;
    // rest is what follows path and its backslash, and only a rest with no further backslash is a
    // direct child. Parents are always created before their children, so every direct child has a
    // key of its own and appears here.
    const std::string_view rest = std::string_view(k.path).substr(path.empty() ? 0 : path.size() + 1);
    if (rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return kErrorSuccess;
}

ErrorCode values(Hive hive, const std::string& key, std::vector<Value>& out) {
  const std::string path = normalizedPath(key);
  Store store = load();
  if (!keyPresent(store, hive, path)) return kErrorFileNotFound;
  const Key* found = findKey(store, hiveName(hive), path);
  // A hive with no section of its own is present but holds no values, so it gives an empty list
  // rather than an error.
  out = found == nullptr ? std::vector<Value>{} : found->values;
  return kErrorSuccess;
}

}  // namespace platform::registry
