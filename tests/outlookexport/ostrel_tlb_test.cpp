// TOstrel2, the application's wrapper: it makes the object by its CLSID,
// passes its arguments by reference and raises for a failed call. The import
// dialog's use of it, for Outlook and for the address book.
#include "outlookexport/tlb/Ostrel_TLB.h"
#include "platform/Exceptions.h"
#include "player/pim/vCardDBM.h"
#include "tests/outlookexport/AddressBookFixture.h"

namespace ostreltest {
namespace {

using OstrelWrapper = OstrelFixture;

// Kinds 1 and 2 go through the wrapper in the order the import uses: itemcount, then GetItem and
// ExportItem2 for each index from 1. Export2 then writes a whole kind under the given name prefix,
// here "All1.vcf" and "All2.vcf".
TEST_F(OstrelWrapper, ListsAndExportsContactsAndEventsAsTheImportDoes) {
  machine.addOutlookItem("Contacts/1.ini", {{"FullName", "Ann"}});
  machine.addOutlookItem("Contacts/2.ini", {{"FullName", "Bob"}});
  machine.addOutlookItem("Calendar/1.ini", {{"Subject", "Meeting"}, {"LastModificationTime", "2024-02-29 12:00:00"}});
  const std::string out = folder("out");
  TOstrel2 wrapper;
  struct Row {
    std::int16_t kind;
    std::vector<std::u16string> titles;
    const char* extension;
  };
  for (const Row& row : {Row{1, {u"Ann", u"Bob"}, ".vcf"}, Row{2, {u"Meeting"}, ".vcs"}}) {
    // A non-const copy, because the wrapper takes the kind by reference.
    std::int16_t kind = row.kind;
    const std::int16_t count = wrapper.itemcount(kind);
    // Asserted, because the loop below indexes the expected titles by the count.
    ASSERT_EQ(count, static_cast<std::int16_t>(row.titles.size()));
    for (std::int16_t index = 1; index <= count; ++index) {
      std::u16string title;
      double modified = 0;
      EXPECT_EQ(wrapper.GetItem(index, kind, title, modified), 0);
      EXPECT_EQ(title, row.titles[index - 1]);
      // "item" followed by the kind's digit and the index's digit, e.g. item21 for kind 2, index
      // 1; this builds single digits only.
      std::u16string base = U16(windows(out)) + u"\\item" + std::u16string(1, u'0' + row.kind) +
                            std::u16string(1, u'0' + index);
      const std::u16string given = base;
      EXPECT_EQ(wrapper.ExportItem2(index, kind, base), 0);
      // Although it is passed by reference, the file name comes back unchanged.
      EXPECT_EQ(base, given);
      // The component appends the kind's extension to the given base.
      EXPECT_TRUE(std::filesystem::exists(out + "/" + Utf8(base.substr(base.rfind(u'\\') + 1)) + row.extension));
    }
  }
  std::u16string destination = U16(windows(folder("all")));
  std::u16string name = u"All";
  std::int16_t kind = 1;
  EXPECT_EQ(wrapper.Export2(destination, name, kind), 0);
  EXPECT_EQ(FilesIn(folder("all")), (std::vector<std::string>{"All1.vcf", "All2.vcf"}));
}

using AddressBookWrapper = AddressBookFixture;

// Kind 3 reads the address book; the exported vCards are fed to the player's own vCard store,
// which must list them by display name in export order.
TEST_F(AddressBookWrapper, TheImportListsExportsAndStoresAddressBookEntries) {
  machine.addPlayer('F');
  std::filesystem::create_directories(machine.hostPath('F', "MYMUSIC\\PIM\\VCARD"));
  // The component reads the drives when it is loaded.
  reload();
  machine.setAddressBook(Book({{{kDisplayName, "Ann Lee"}, {kSurname, "Lee"}, {kGivenName, "Ann"},
                                {kBusinessPhone, "555 0100"}},
                               {{kDisplayName, "Bob Roe"}, {kEmail, "bob@roe.example"}}}));
  TOstrel2 wrapper;
  std::int16_t kind = 3;
  const std::int16_t count = wrapper.itemcount(kind);
  ASSERT_EQ(count, 2);
  std::vector<std::u16string> titles;
  for (std::int16_t index = 1; index <= count; ++index) {
    std::u16string title;
    double modified = 0;
    EXPECT_EQ(wrapper.GetItem(index, kind, title, modified), 0);
    titles.push_back(title);
  }
  EXPECT_EQ(titles, (std::vector<std::u16string>{u"Ann Lee", u"Bob Roe"}));

  TvCardDBM store("F:\\MYMUSIC\\DB\\", "F:\\");
  for (std::int16_t index = 1; index <= count; ++index) {
    // The base names differ only in their last digit: 0 for index 1 and 1 for index 2.
    std::u16string base = u"F:\\MYMUSIC\\PIM\\VCARD\\20240301120000" + std::u16string(1, u'0' + index - 1);
    const std::u16string given = base;
    EXPECT_EQ(wrapper.ExportItem2(index, kind, base), 0);
    EXPECT_EQ(base, given);
    store.ImportFile(Utf8(base) + ".vcf");
  }
  ASSERT_EQ(store.GetCount(), 2);
  EXPECT_EQ(store.GetName(0), "Ann Lee");
  EXPECT_EQ(store.GetName(1), "Bob Roe");
  // No address book may stay open once the exports are done.
  EXPECT_EQ(openBooks(), 0);
}

// Without the registered class, the wrapper's constructor raises EOleSysError carrying
// REGDB_E_CLASSNOTREG and its message, so no wrapper is ever made.
TEST_F(OstrelWrapper, AnUnregisteredClassRaises) {
  ASSERT_EQ(unregisterServer(ostrelPath), S_OK);
  try {
    TOstrel2 wrapper;
    ADD_FAILURE() << "made without a registered class";
  } catch (const platform::EOleSysError& error) {
    EXPECT_EQ(error.errorCode(), REGDB_E_CLASSNOTREG);
    EXPECT_STREQ(error.what(), "Class not registered");
  }
}

}  // namespace
}  // namespace ostreltest
