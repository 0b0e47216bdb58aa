#pragma once
// The component's string table, in English (language 1033), Traditional
// Chinese (1028) and Simplified Chinese (2052) with the same ids. The text of
// the caller's language is used: 1028 under code page 950, 2052 under 936,
// else English.
#include <cstdint>
#include <string>

namespace ostrel {

// The caption of the component's message boxes (its project's title).
inline constexpr const char* kBoxCaption = "Ostrel";

enum StringId {
  kUnableToUseOutlook = 2567,
  kExportStartingTime = 2571,
  kFolderLabel = 7301,
  kNameLabel = 7302,
  kAddressBookExportCancel = 7303,
  kAddressBookExportFinish = 7304,
  kCalendarsExportCancel = 7305,
  kCalendarsExportFinish = 7306,
  kNoContacts = 7307,
  kAddressBookExportEnd = 7308,
  kContactLabel = 7309,
  kNoAddressBook = 7310,
  kExportDataCount = 7409,
};

// LoadResString: the text of the id in the caller's language.
std::u16string loadString(StringId id);

// A number in decimal, as the log and the file names write it.
std::u16string decimal(std::int64_t value);

}  // namespace ostrel
