#pragma once
// The store of the Outlook stand-in: a host folder named by the registry
// value HKEY_CURRENT_USER\Software\Lumivox stand-ins\Outlook "Store" (no
// value, or no folder: an empty store).
//
//   store.ini            [store] create=fail        the application cannot be made
//                                logon=fail         Logon fails
//                                contacts_count=N   Items.Count of the contacts folder
//                                calendar_count=N   Items.Count of the calendar folder
//   Contacts/            the default contacts folder (10)
//   Calendar/            the default calendar folder (9)
//
// In a folder, its sub-folders are its directories and its items the
// "*.ini" files beside "folder.ini", both in name order. folder.ini:
//   [folder] Name=..., DefaultMessageClass=...   (defaults: the directory's
//            name, or "Contacts"/"Calendar" for the roots; "IPM.Contact" or
//            "IPM.Appointment" after the root's kind)
// An item file (UTF-8):
//   [item]   keys named as the object model's properties: Class (40 contact,
//            69 distribution list, 26 appointment; the default follows the
//            tree), Subject, LastModificationTime, FullName, ..., Start, End,
//            Location, Body, Importance, RecurrenceState; and SaveAsError=<HRESULT>,
//            which makes its SaveAs fail. Dates are "yyyy-mm-dd hh:mm:ss"
//            local time; values know the escapes \r, \n and \\.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace outlookstandin {

inline constexpr const char* kRegistryKey = "Software\\Lumivox stand-ins\\Outlook";
inline constexpr const char* kRegistryValue = "Store";

// Outlook's numbers that the stand-in serves.
inline constexpr std::int32_t kFolderCalendar = 9;
inline constexpr std::int32_t kFolderContacts = 10;
inline constexpr std::int32_t kClassAppointment = 26;
inline constexpr std::int32_t kClassContact = 40;
inline constexpr std::int32_t kClassDistributionList = 69;

// One section of a UTF-8 INI file: a folder's or an item's properties.
class PropertyFile {
 public:
  PropertyFile() = default;
  PropertyFile(const std::string& hostPath, std::string section);

  bool has(const std::string& name) const;
  // The value, unescaped (UTF-8); the fallback when the key is missing.
  std::string text(const std::string& name, const std::string& fallback = {}) const;

 private:
  std::optional<platform::IniFile> file_;
  std::string section_;
};

struct StoreFolder {
  std::string hostPath;  // empty: a folder of an empty store, which holds nothing
  std::string name;
  std::string defaultMessageClass;
  std::int32_t itemClass = kClassContact;  // of the items that name none
  std::optional<std::int32_t> countOverride;

  std::vector<StoreFolder> subfolders() const;
  std::vector<PropertyFile> items() const;
};

class OutlookStore {
 public:
  // The store the registry names now.
  static OutlookStore named();

  bool createFails() const;
  bool logonFails() const;
  // The default folder of the type (9 or 10); nothing for another type.
  std::optional<StoreFolder> defaultFolder(std::int32_t type) const;

 private:
  std::string hostRoot_;  // empty: no store
  PropertyFile settings_;
};

}  // namespace outlookstandin
