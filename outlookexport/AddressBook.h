#pragma once
// The Outlook Express address book as one call of kind 3 holds it: opened
// through the address-book library on the call's context, its entries
// filled into the context's list, and each property of an entry read as
// text in the code page.
#include <cstdint>
#include <string>
#include <string_view>

#include "outlookexport/ExportContext.h"

namespace ostrel {

// The MAPI property tags this part reads itself.
inline constexpr std::int32_t kTagDisplayName = 0x3001001E;
inline constexpr std::int32_t kTagLastModificationTime = 0x30080040;

// The book opened on the context (AblinkOpen) for as long as this lives.
// close() gives the filled entries back (AblinkFreeEntries), empties the
// list and closes the book (AblinkClose), raising what the library raises;
// the destructor does the same with errors ignored, so the book is closed
// on every path, an error's included.
class OpenAddressBook {
 public:
  explicit OpenAddressBook(ExportContext& context);
  ~OpenAddressBook();
  OpenAddressBook(const OpenAddressBook&) = delete;
  OpenAddressBook& operator=(const OpenAddressBook&) = delete;

  bool isOpen() const { return open_; }
  // AblinkGetNumEntries: the number of entries the book says it has.
  std::int32_t entryCount();
  // Sizes the list to count entries and fills it (AblinkGetEntries), from
  // the first entry on; returns how many the library filled. The list holds
  // at most 32767 entries, the most an Integer index can name, however many
  // the library says it has.
  std::int32_t fillEntries(std::int32_t count);
  void close();

 private:
  ExportContext& context_;
  bool open_ = false;
};

// The record of entry `index` (from 1); error 9 unless the library filled it.
AblinkEntry& AddressBookEntry(ExportContext& context, std::int32_t index);

// ReadEntryProperty: one property of entry `index` as text in the code
// page, by the tag's type: a string as it is (at most 127 bytes), a 16-bit
// number in decimal, a time as EntryDateText, a multi-valued string as its
// nonempty values each followed by ";" (at most 4096 values, each at most
// 255 bytes). Any other type, and any value the library does not give, is "".
std::string ReadEntryProperty(ExportContext& context, std::int32_t tag, std::int32_t index);

}  // namespace ostrel
