// An in-process server for the COM layer's tests: one creatable class,
// "Lumivox.FakeServer", whose dispatch-only object has a member for each
// thing the layer must carry (optional and by-reference arguments, raised
// errors, boxes and message pumping through the host link, the module's own
// configuration, objects handed out from objects). Built like the product's
// servers: the platform layer inside and hidden, four entries exported.
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ServerRegistry.h"

namespace {

using namespace platform::com;

constexpr CLSID kClsidFakeServer = {0x7FEFACBF, 0xF872, 0x404D, {0xB7, 0xDC, 0x9C, 0xC4, 0x83, 0x0C, 0xD8, 0xD4}};

const ClassRegistration kRegistration = {kClsidFakeServer, "Lumivox.FakeServer", "Lumivox fake server", "", ""};

class FakeServer final : public DispatchObject<FakeServer> {
 public:
  static const DispatchTable<FakeServer>& dispatchTable();
};

constexpr DispatchParam kI4{VT_I4};
constexpr DispatchParam kOptionalI4{VT_I4, false, true};
constexpr DispatchParam kText{VT_BSTR};

const DispatchTable<FakeServer>& FakeServer::dispatchTable() {
  static const DispatchTable<FakeServer> table({
      {u"Add", 1, DISPATCH_METHOD, {kI4, kOptionalI4},
       [](FakeServer&, DispatchArguments& args) {
         return Variant::i4(*args.i4(0) + (args.isMissing(1) ? 100 : *args.i4(1)));
       }},
      {u"Twice", 2, DISPATCH_METHOD, {{VT_I2, true}},
       [](FakeServer&, DispatchArguments& args) {
         *args.i2(0) = static_cast<std::int16_t>(*args.i2(0) * 2);
         return Variant();
       }},
      {u"Append", 3, DISPATCH_METHOD, {{VT_BSTR, true}, kText},
       [](FakeServer&, DispatchArguments& args) {
         assignBstr(*args.bstr(0), args.text(0) + args.text(1));
         return Variant();
       }},
      {u"Fail", 4, DISPATCH_METHOD, {kI4, kText},
       [](FakeServer&, DispatchArguments& args) -> Variant {
         throw platform::EOleSysError(platform::codepage::fromUtf16(args.text(1)), *args.i4(0));
       }},
      {u"ShowBox", 5, DISPATCH_METHOD, {kText},
       [](FakeServer&, DispatchArguments& args) {
         return Variant::i4(platform::messageBox(platform::codepage::fromUtf16(args.text(0)), "Fake",
                                                 platform::kMbOkCancel));
       }},
      {u"Pump", 6, DISPATCH_METHOD, {},
       [](FakeServer&, DispatchArguments&) {
         platform::pumpMessages();
         return Variant();
       }},
      {u"CodePage", 7, DISPATCH_PROPERTYGET, {},
       [](FakeServer&, DispatchArguments&) { return Variant::i4(platform::codepage::active()); }},
      {u"Child", 8, DISPATCH_PROPERTYGET, {},
       [](FakeServer&, DispatchArguments&) { return newDispatchObject<FakeServer>(); }},
  });
  return table;
}

ClassFactory<FakeServer> factory;

}  // namespace

LUMIVOX_COM_ENTRY HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object) {
  return factory.getClassObject(kClsidFakeServer, clsid, iid, object);
}

LUMIVOX_COM_ENTRY HRESULT DllCanUnloadNow() { return serverInUse() ? S_FALSE : S_OK; }

LUMIVOX_COM_ENTRY HRESULT DllRegisterServer() {
  return registerClass(kRegistration, platform::programHostPath());
}

LUMIVOX_COM_ENTRY HRESULT DllUnregisterServer() { return unregisterClass(kRegistration); }
