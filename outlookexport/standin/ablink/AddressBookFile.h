#pragma once
// The data file of the address-book library stand-in: a UTF-8 INI file whose
// host path is the registry value HKEY_CURRENT_USER\Software\Lumivox
// stand-ins\Address book "File".
//
//   [address book]
//   open=fail                 ; AblinkOpen fails
//   entries_override=40000    ; AblinkGetNumEntries answers this instead of the count
//   fill_limit=2              ; AblinkGetEntries fills at most this many records
//   [entry 1]
//   0x3001001E=Jane Doe
//   0x3A56101E=jane@example.org
//   0x3A56101E=jd@example.org
//   0x30080040=2003-10-02 15:20:03
//   [entry 2]
//   ...
//
// Every section whose name begins with "entry" is one entry, in file order.
// Each of its lines is "0xTAG=value" (the tag in hex); a tag named again adds
// a value to the same property (the values of a multi-valued property), and
// the properties keep the order of their first lines. Values lose blanks at
// either end (as every INI value does) and know three escapes: \r, \n, \\.
// Times are "yyyy-mm-dd hh:mm:ss" and 16-bit numbers decimal. The value
// "!fail" makes its getter fail: of a multi-valued property, the read of that
// value, and the count when every value is "!fail". Lines that are not of
// this form are passed over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ablink {

// Where the data file is named: a string value of HKEY_CURRENT_USER.
inline constexpr const char* kRegistryKey = "Software\\Lumivox stand-ins\\Address book";
inline constexpr const char* kRegistryValue = "File";

// The value that makes a getter fail.
inline constexpr const char* kFailingValue = "!fail";

struct Property {
  std::uint32_t tag = 0;
  std::vector<std::string> values;  // in the active code page, in file order
};

struct Entry {
  std::vector<Property> properties;
};

struct AddressBookFile {
  bool openFails = false;
  std::optional<std::int32_t> entriesOverride;
  std::optional<std::int32_t> fillLimit;
  std::vector<Entry> entries;
};

// The file at the host path; nothing when there is none.
std::optional<AddressBookFile> readAddressBookFile(const std::string& hostPath);

}  // namespace ablink
