#include "outlookexport/standin/outlook/OutlookObjects.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "outlookexport/standin/outlook/ItemFiles.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/File.h"
#include "platform/WinError.h"

namespace outlookstandin {

namespace {

using namespace platform::com;

constexpr DispatchParam kInteger{VT_I4};
constexpr DispatchParam kText{VT_BSTR};
constexpr DispatchParam kOptionalText{VT_BSTR, false, true};
constexpr DispatchParam kOptionalInteger{VT_I4, false, true};
constexpr DispatchParam kOptionalBoolean{VT_BOOL, false, true};
constexpr std::uint16_t kGet = DISPATCH_PROPERTYGET;
constexpr std::uint16_t kMethod = DISPATCH_METHOD;

constexpr std::int32_t kAppointmentItem = 1;
constexpr std::int32_t kSaveAsVCard = 6;
constexpr std::int32_t kSaveAsVCalendar = 7;
// Outlook's LastModificationTime of an item never saved: 4501-01-01.
constexpr DATE kNoDate = 949998.0;
constexpr HRESULT kLogonFailed = static_cast<HRESULT>(0x80040111u);

[[noreturn]] void raise(HRESULT hr, const char* text) { throw platform::EOleSysError(text, hr); }

Variant text(const std::string& utf8) { return Variant::text(platform::codepage::utf8ToUtf16(utf8)); }

// Index (from 1) into a collection of the size; DISP_E_BADINDEX outside.
std::size_t position(std::int32_t index, std::size_t size) {
  // Index 1 of size 2 maps to 0. Index 0, a negative index, or 3 raises DISP_E_BADINDEX, so an
  // empty collection rejects every index.
  if (index < 1 || static_cast<std::size_t>(index) > size) raise(DISP_E_BADINDEX, "Array index out of bounds.");
  return static_cast<std::size_t>(index - 1);
}

std::optional<std::int32_t> integer(const std::string& text, int base = 10) {
  std::string_view digits = text;
  if (base == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
  }
  std::uint32_t value = 0;
  // The text is parsed as unsigned 32-bit and then cast, so a hex code above 0x7FFFFFFF comes out
  // negative, as HRESULT failure codes are. "-1" fails to parse and gives nothing.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The item's file as the format writes it, at the Windows path.
void saveItem(const OutlookItem& item, const std::u16string& path, std::int32_t format) {
  const PropertyFile& properties = item.properties();
  // SaveAsError is checked first, so it fails the call whatever the format. A value containing an
  // x anywhere is read as hex, and one that does not parse becomes E_FAIL.
  if (properties.has("SaveAsError")) {
    const std::string code = properties.text("SaveAsError");
    raise(integer(code, code.find_first_of("xX") != std::string::npos ? 16 : 10).value_or(E_FAIL),
          "The operation failed.");
  }
  std::string bytes;
  // The format must match the item's class: a contact only as 6, an appointment only as 7. A
  // missing format arrives as 0 and always ends in E_INVALIDARG.
  if (format == kSaveAsVCard && item.itemClass() == kClassContact) {
    bytes = contactVCard(properties);
  } else if (format == kSaveAsVCalendar && item.itemClass() == kClassAppointment) {
    bytes = appointmentVCalendar(properties);
  } else {
    raise(E_INVALIDARG, "The item cannot be saved in this format.");
  }
  // CreateAlways truncates an existing file, and no other opener may share it while it is written.
  platform::File file = platform::File::open(platform::codepage::fromUtf16(path), platform::kAccessWrite,
                                             platform::kShareNone, platform::Disposition::CreateAlways);
  const auto written = file.isOpen() ? file.write(bytes.data(), bytes.size()) : std::nullopt;
  // A failed open and a short write both end here, with the HRESULT built from the last system
  // error.
  if (!written || *written != bytes.size()) {
    raise(hresultFromWin32(platform::lastError()), "Cannot save the file. Check the path and the file's permissions.");
  }
}

}  // namespace

Application::Application() : store_(OutlookStore::named()) {
  // The store is read before the check, so store.ini's create switch decides whether an
  // Application can be made at all.
  if (store_.createFails()) raise(CO_E_SERVER_EXEC_FAILURE, "Server execution failed");
}

const DispatchTable<Application>& Application::dispatchTable() {
  static const DispatchTable<Application> table({
      {u"GetNamespace", 0xF001, kMethod, {kText},
       [](Application& self, DispatchArguments& args) {
         // Any namespace name other than MAPI is refused.
         if (!sameMemberName(args.text(0), u"MAPI")) raise(E_INVALIDARG, "The namespace type is not MAPI.");
         return newDispatchObject<NameSpace>(self.store());
       }},
      {u"CreateItem", 0x10A, kMethod, {kInteger},
       [](Application&, DispatchArguments& args) {
         // Only item type 1 is made. The new item has no property file behind it, so its getters
         // see no properties.
         if (*args.i4(0) != kAppointmentItem) raise(E_NOTIMPL, "The stand-in makes appointments only.");
         return newDispatchObject<OutlookItem>(PropertyFile(), kClassAppointment);
       }},
  });
  return table;
}

const DispatchTable<NameSpace>& NameSpace::dispatchTable() {
  static const DispatchTable<NameSpace> table({
      {u"Logon", 0x2119, kMethod, {kOptionalText, kOptionalText, kOptionalBoolean, kOptionalBoolean},
       [](NameSpace& self, DispatchArguments&) {
         // Logon ignores its arguments. It fails only when store.ini asks it to, and otherwise
         // returns an empty VARIANT.
         if (self.store().logonFails()) raise(kLogonFailed, "Logon failed.");
         return Variant();
       }},
      {u"GetDefaultFolder", 0x210B, kMethod, {kInteger},
       [](NameSpace& self, DispatchArguments& args) {
         const std::optional<StoreFolder> folder = self.store().defaultFolder(*args.i4(0));
         // Only the contacts and calendar types are known; any other number raises E_INVALIDARG.
         if (!folder) raise(E_INVALIDARG, "The default folder type is not known.");
         return newDispatchObject<MAPIFolder>(*folder);
       }},
  });
  return table;
}

const DispatchTable<MAPIFolder>& MAPIFolder::dispatchTable() {
  static const DispatchTable<MAPIFolder> table({
      {u"Name", 0x3001, kGet, {}, [](MAPIFolder& self, DispatchArguments&) { return text(self.folder().name); }},
      {u"DefaultMessageClass", 0x3107, kGet, {},
       [](MAPIFolder& self, DispatchArguments&) { return text(self.folder().defaultMessageClass); }},
      {u"Folders", 0x2103, kGet, {},
       [](MAPIFolder& self, DispatchArguments&) { return newDispatchObject<Folders>(self.folder().subfolders()); }},
      {u"Items", 0x3100, kGet, {},
       [](MAPIFolder& self, DispatchArguments&) { return newDispatchObject<Items>(self.folder()); }},
  });
  return table;
}

const DispatchTable<Folders>& Folders::dispatchTable() {
  static const DispatchTable<Folders> table({
      {u"Count", 0x50, kGet, {},
       [](Folders& self, DispatchArguments&) { return Variant::i4(static_cast<std::int32_t>(self.folders().size())); }},
      {u"Item", 0x51, kMethod | kGet, {kInteger},
       [](Folders& self, DispatchArguments& args) {
         return newDispatchObject<MAPIFolder>(self.folders()[position(*args.i4(0), self.folders().size())]);
       }},
  });
  return table;
}

Items::Items(const StoreFolder& folder)
    : files_(folder.items()), itemClass_(folder.itemClass), countOverride_(folder.countOverride) {}

// The store's override replaces the file count but not Item's bound, so with an override Count can
// differ from the range Item accepts.
std::int32_t Items::count() const { return countOverride_.value_or(static_cast<std::int32_t>(files_.size())); }

const DispatchTable<Items>& Items::dispatchTable() {
  static const DispatchTable<Items> table({
      {u"Count", 0x50, kGet, {}, [](Items& self, DispatchArguments&) { return Variant::i4(self.count()); }},
      {u"Item", 0x51, kMethod | kGet, {kInteger},
       [](Items& self, DispatchArguments& args) {
         return newDispatchObject<OutlookItem>(self.files()[position(*args.i4(0), self.files().size())],
                                               self.itemClass());
       }},
  });
  return table;
}

OutlookItem::OutlookItem(PropertyFile file, std::int32_t defaultClass)
    : file_(std::move(file)), itemClass_(integer(file_.text("Class")).value_or(defaultClass)) {}

const DispatchTable<OutlookItem>& OutlookItem::dispatchTable() {
  static const DispatchTable<OutlookItem> table({
      {u"Class", 0xF00A, kGet, {}, [](OutlookItem& self, DispatchArguments&) { return Variant::i4(self.itemClass()); }},
      {u"Subject", 0x37, kGet, {},
       [](OutlookItem& self, DispatchArguments&) {
         const PropertyFile& item = self.properties();
         return text(item.text("Subject", item.text("FullName")));
       }},
      {u"LastModificationTime", 0x3008, kGet, {},
       [](OutlookItem& self, DispatchArguments&) {
         const PropertyFile& item = self.properties();
         // A stored time is parsed by localDate, which raises on malformed text; a missing one
         // gives kNoDate.
         return Variant::date(item.has("LastModificationTime") ? localDate(item.text("LastModificationTime")) : kNoDate);
       }},
      {u"RecurrenceState", 0xF545, kGet, {},
       [](OutlookItem& self, DispatchArguments&) {
         // A missing or non-numeric RecurrenceState reads as 0.
         return Variant::i4(integer(self.properties().text("RecurrenceState")).value_or(0));
       }},
      {u"SaveAs", 0xF051, kMethod, {kText, kOptionalInteger},
       [](OutlookItem& self, DispatchArguments& args) {
         // A missing format becomes 0, which saveItem accepts for no item class.
         saveItem(self, args.text(0), args.isMissing(1) ? 0 : *args.i4(1));
         return Variant();
       }},
  });
  return table;
}

}  // namespace outlookstandin
