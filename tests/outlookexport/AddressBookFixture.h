#pragma once
// The export component with the address-book library beside it, as a host
// finds them: the library copied next to the registered copy of
// libOstrel.so, the book a data file of the machine. The component loads
// the library at its first call of kind 3 and must let it go when it
// unloads itself; a test asks that library how many books are open.
#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "outlookexport/standin/IniEscapes.h"
#include "outlookexport/standin/ablink/Ablink.h"
#include "tests/outlookexport/OstrelFixture.h"

namespace ostreltest {

// One entry of a data file: its properties ("0xTAG=value" lines) in order.
using Entry = std::vector<std::pair<std::uint32_t, std::string>>;

// A data file of the entries (UTF-8), after the book's settings lines.
inline std::string Book(const std::vector<Entry>& entries, const std::string& settings = "") {
  std::string text = "[address book]\n" + settings;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    text += "[entry " + std::to_string(i + 1) + "]\n";
    for (const auto& [tag, value] : entries[i]) {
      char key[16];
      std::snprintf(key, sizeof key, "0x%08X", tag);
      text += std::string(key) + "=" + standin::escapeIniValue(value) + "\n";
    }
  }
  return text;
}

// Tags of the entries.
inline constexpr std::uint32_t kSurname = 0x3A11001E;
inline constexpr std::uint32_t kGivenName = 0x3A06001E;
inline constexpr std::uint32_t kPrefix = 0x3A45001E;
inline constexpr std::uint32_t kGeneration = 0x3A05001E;
inline constexpr std::uint32_t kDisplayName = 0x3001001E;
inline constexpr std::uint32_t kNickname = 0x3A4F001E;
inline constexpr std::uint32_t kCompany = 0x3A16001E;
inline constexpr std::uint32_t kDepartment = 0x3A18001E;
inline constexpr std::uint32_t kTitle = 0x3A17001E;
inline constexpr std::uint32_t kComment = 0x3004001E;
inline constexpr std::uint32_t kBusinessPhone = 0x3A08001E;
inline constexpr std::uint32_t kHomePhone = 0x3A09001E;
inline constexpr std::uint32_t kMobilePhone = 0x3A1C001E;
inline constexpr std::uint32_t kPager = 0x3A21001E;
inline constexpr std::uint32_t kBusinessFax = 0x3A24001E;
inline constexpr std::uint32_t kHomeFax = 0x3A25001E;
inline constexpr std::uint32_t kOffice = 0x3A19001E;
inline constexpr std::uint32_t kStreet = 0x3A29001E;
inline constexpr std::uint32_t kLocality = 0x3A27001E;
inline constexpr std::uint32_t kState = 0x3A28001E;
inline constexpr std::uint32_t kPostalCode = 0x3A2A001E;
inline constexpr std::uint32_t kCountry = 0x3A26001E;
inline constexpr std::uint32_t kHomeStreet = 0x3A5D001E;
inline constexpr std::uint32_t kHomeCity = 0x3A59001E;
inline constexpr std::uint32_t kHomeState = 0x3A5C001E;
inline constexpr std::uint32_t kHomePostalCode = 0x3A5B001E;
inline constexpr std::uint32_t kHomeCountry = 0x3A5A001E;
inline constexpr std::uint32_t kGender = 0x3A4D0002;
inline constexpr std::uint32_t kPersonalHomePage = 0x3A50001E;
inline constexpr std::uint32_t kBusinessHomePage = 0x3A51001E;
inline constexpr std::uint32_t kProfession = 0x3A46001E;
inline constexpr std::uint32_t kBirthday = 0x3A420040;
inline constexpr std::uint32_t kEmail = 0x3003001E;
inline constexpr std::uint32_t kEmails = 0x3A56101E;
inline constexpr std::uint32_t kModified = 0x30080040;

class AddressBookFixture : public OstrelFixture {
 protected:
  void SetUp() override {
    OstrelFixture::SetUp();
    ablinkPath = machine.addBesideComServers(sim::BesideThisProgram("libablink.so"));
  }

  void TearDown() override {
    OstrelFixture::TearDown();
    EXPECT_FALSE(Loaded(ablinkPath)) << "the address-book library stays loaded";
  }

  // The component, and with it the library, loaded afresh: both read the
  // configuration (code page) when they are loaded.
  void reload() {
    ostrel.reset();
    freeUnusedLibraries();
    ASSERT_FALSE(Loaded(ablinkPath));
    ASSERT_EQ(coCreateInstance(ostrel::kClsidOstrel2, ostrel::kIidOstrel2, ostrel.put()), S_OK);
  }

  // The books open now in the library the component loaded (none while it has not loaded it).
  std::int32_t openBooks() const {
    void* const library = ::dlopen(ablinkPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return 0;
    const auto count = reinterpret_cast<decltype(&::AblinkTestOpenCount)>(::dlsym(library, "AblinkTestOpenCount"));
    const std::int32_t open = count != nullptr ? count() : -1;
    ::dlclose(library);
    return open;
  }

  // Entry `index` written by ExportItem2 into a fresh folder; the file's bytes,
  // or "<result n>" when the call failed.
  std::string card(std::int16_t index, const std::string& name = "card") {
    const std::string out = folder("cards");
    std::u16string filename = U16(windows(out)) + u"\\" + U16(name);
    const std::int32_t result = exportItem(index, 3, filename);
    if (result != 0) return "<result " + std::to_string(result) + ">";
    const std::string path = out + "/" + name + ".vcf";
    std::string bytes = sim::ReadHostFile(path);
    std::filesystem::remove(path);
    return bytes;
  }

  std::string ablinkPath;
};

}  // namespace ostreltest
