// The entries of libOutlookStandIn.so, the stand-in for Microsoft Outlook's
// automation server: its Application class under the ProgID
// "Outlook.Application" with a CLSID of its own, so that a machine without
// the registration is a machine without Outlook.
#include "outlookexport/standin/outlook/OutlookObjects.h"
#include "platform/Folders.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ServerRegistry.h"

namespace {

using namespace platform::com;

constexpr CLSID kClsidOutlookStandIn = {
    0x4C2AC7E5, 0xEF75, 0x40D0, {0x9F, 0x94, 0xA9, 0xB7, 0x09, 0xAA, 0xE5, 0x73}};

const ClassRegistration kRegistration = {kClsidOutlookStandIn, "Outlook.Application",
                                         "Outlook application (Lumivox stand-in)", "", ""};

ClassFactory<outlookstandin::Application> factory;

}  // namespace

LUMIVOX_COM_ENTRY HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object) {
  return factory.getClassObject(kClsidOutlookStandIn, clsid, iid, object);
}

LUMIVOX_COM_ENTRY HRESULT DllCanUnloadNow() { return serverInUse() ? S_FALSE : S_OK; }

LUMIVOX_COM_ENTRY HRESULT DllRegisterServer() { return registerClass(kRegistration, platform::programHostPath()); }

LUMIVOX_COM_ENTRY HRESULT DllUnregisterServer() { return unregisterClass(kRegistration); }
