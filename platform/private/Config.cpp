/*
 * Reads the layer's INI file into a Config: one entry per "drive X" section, the Windows folder,
 * the code page and the registry file, each value first cut at a trailing "; comment". Missing
 * values fall back to XDG folders under $HOME, and an unknown code page to one guessed from $LANG.
 * config() reads lazily on first use under the store's mutex and returns the newest generation;
 * reloadConfig() parses a new one and appends it, so references handed out earlier stay valid.
 */
#include "platform/private/Config.h"

#include <charconv>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string_view>

#include "platform/private/AsciiText.h"
#include "platform/IniFile.h"
#include "platform/TextCompare.h"

namespace platform {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// $XDG_..._HOME when set to an absolute path, else the fallback under $HOME.
std::string xdgFolder(const char* variable, const char* homeRelative) {
  const std::string value = environment(variable);
  // Only an absolute path is taken; a relative or unset variable falls back, and with $HOME unset
  // too the result is "/" plus the relative part.
  if (!value.empty() && value[0] == '/') return value;
  return environment("HOME") + "/" + homeRelative;
}

// A value without a trailing "; comment" (a ";" after a blank). Text that needs
// such a ";" spells it \x3B.
std::string withoutComment(const std::string& value) {
  // Starting at 1 means a ";" as the very first character has no blank before it and stays in the
  // value; only a value that lost a comment is trimmed here.
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
      return std::string(ascii::trim(std::string_view(value).substr(0, i)));
    }
  }
  return value;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = ascii::toLower(c);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// Label bytes: "\xNN" is the byte NN; anything else stands for itself.
std::string unescapeBytes(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs a backslash, x or X and two hex digits all inside the text; a backslash without them,
    // or cut off at the end, is copied as a plain byte.
    if (text[i] == '\\' && i + 3 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
      bytes += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// Hex digits, "0x" allowed; anything else (or more than eight digits) is serial 0.
std::uint32_t parseSerial(std::string_view text) {
  // "0x" is dropped first, so "0x" alone becomes empty and gives 0; the eight-digit limit keeps
  // the shifts below from losing bits.
  if (text.size() > 1 && text[0] == '0' && ascii::toLower(text[1]) == 'x') text.remove_prefix(2);
  if (text.empty() || text.size() > 8) return 0;
  std::uint32_t serial = 0;
  for (const char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return 0;
    serial = serial << 4 | static_cast<std::uint32_t>(digit);
  }
  return serial;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

int codePageFromLang() {
  const std::string lang = environment("LANG");
  // Only these prefixes are checked: "zh" without _CN or _TW, or an unset LANG, gives 1252.
  if (startsWith(lang, "ko")) return 949;
  if (startsWith(lang, "ja")) return 932;
  if (startsWith(lang, "zh_CN")) return 936;
  if (startsWith(lang, "zh_TW")) return 950;
  return 1252;
}

// A plain decimal number; 0 for anything else.
int parseDecimal(std::string_view text) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A leading minus, trailing text such as "932x" or a number too large for int all give 0, which
  // isKnownCodePage rejects.
  return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

bool isKnownCodePage(int codePage) {
  return codePage == 1252 || codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// "drive X" names the letter X; other sections name no drive.
std::optional<char> driveLetterOf(const std::string& section) {
  const std::string_view name = ascii::trim(section);
  // At least seven characters: "drive", a blank and the letter; "drive c" is accepted and gives
  // 'C'.
  if (name.size() < 7 || !ascii::equalBytesIgnoringAsciiCase(name.substr(0, 5), "drive")) return std::nullopt;
  const std::string_view rest = ascii::trim(name.substr(5));
  // The byte right after "drive" must be a space, so "driveC" and "drive\tC" name no drive, while
  // extra spaces before the letter are trimmed away.
  if (rest.size() != 1 || name[5] != ' ') return std::nullopt;
  const char letter = text::upperAscii(rest[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

std::vector<ConfiguredDrive> readDrives(const IniFile& ini) {
  std::vector<ConfiguredDrive> drives;
  // Sections come in the order ini.sections() gives them, and two sections naming one letter both
  // yield an entry.
  for (const std::string& section : ini.sections()) {
    const std::optional<char> letter = driveLetterOf(section);
    if (!letter) continue;
    ConfiguredDrive drive;
    drive.letter = *letter;
    drive.hostPath = withoutComment(ini.readString(section, "path", {}));
    drive.label = unescapeBytes(withoutComment(ini.readString(section, "label", {})));
    drive.serial = parseSerial(withoutComment(ini.readString(section, "serial", {})));
    const std::string type = withoutComment(ini.readString(section, "type", {}));
    // Any other type, including a missing one, makes the drive fixed.
    drive.kind = ascii::equalBytesIgnoringAsciiCase(type, "removable") ? DriveKind::Removable : DriveKind::Fixed;
    drives.push_back(std::move(drive));
  }
  return drives;
}

Config readConfig() {
  const IniFile ini(configFilePath());
  const auto value = [&](const char* section, const char* key) {
    return withoutComment(ini.readString(section, key, {}));
  };
  Config result;
  result.drives = readDrives(ini);
  result.windowsFolder = value("folders", "windows");
  if (result.windowsFolder.empty()) result.windowsFolder = xdgFolder("XDG_DATA_HOME", ".local/share") + "/lumivox/windows";
  const int configured = parseDecimal(value("locale", "codepage"));
  // A codepage value that is missing, unparsable or not one of the five known pages is replaced by
  // the guess from $LANG.
  result.codePage = isKnownCodePage(configured) ? configured : codePageFromLang();
  result.registryFile = value("registry", "file");
  if (result.registryFile.empty()) result.registryFile = xdgFolder("XDG_CONFIG_HOME", ".config") + "/lumivox/registry.reg";
  return result;
}

// Every configuration read stays alive, so a reference handed out before a
// reload never dangles (reloads happen a few times per test program at most).
struct Store {
  std::mutex mutex;
  // A deque keeps references to its existing elements valid across push_back, which a vector would
  // not.
  std::deque<Config> generations;
};

Store& store() {
  static Store instance;
  return instance;
}

}  // namespace

std::string configFilePath() {
  // A non-empty LUMIVOX_PLATFORM wins over the XDG location.
  const std::string named = environment("LUMIVOX_PLATFORM");
  if (!named.empty()) return named;
  return xdgFolder("XDG_CONFIG_HOME", ".config") + "/lumivox/platform.ini";
}

const Config& config() {
  Store& s = store();
  const std::lock_guard lock(s.mutex);
  // The first read happens under the lock, so callers arriving together parse the file once.
  if (s.generations.empty()) s.generations.push_back(readConfig());
  return s.generations.back();
}

void reloadConfig() {
  Store& s = store();
  // Parsed before taking the lock, so config() callers are not held up by file reading; of two
  // reloads at once, the one appended last becomes current.
  Config fresh = readConfig();
  const std::lock_guard lock(s.mutex);
  s.generations.push_back(std::move(fresh));
}

}  // namespace platform
