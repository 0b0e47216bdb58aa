/*
 * Carries the host's message box and pump to a loaded server: the host queries a class object for
 * IHostLink and passes its own functions, and the server wraps the box for std::string text and
 * installs both.
 */
#include "platform/com/HostLink.h"

#include <string>

#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/com/ComPtr.h"

namespace platform::com {

namespace {

// Plain functions, so they fit the function-pointer types that Link takes.
int thisModulesBox(const char* text, const char* caption, unsigned type) { return messageBox(text, caption, type); }

void thisModulesPump() { pumpMessages(); }

}  // namespace

void offerHostLink(IUnknown* classObject) {
  const ComPtr<IHostLink> link = ComPtr<IUnknown>(classObject).query<IHostLink>(IID_IHostLink);
  if (link) link->Link(thisModulesBox, thisModulesPump);
}

void adoptHostLink(HostMessageBox box, HostMessagePump pump) {
  if (box != nullptr) {
    setMessageBoxHandler([box](const std::string& text, const std::string& caption, unsigned type) {
      return box(text.c_str(), caption.c_str(), type);
    });
  }
  if (pump != nullptr) setMessagePump(pump);
}

}  // namespace platform::com
