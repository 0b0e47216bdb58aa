#pragma once
// The link between a host and the in-process servers it loads. A server
// carries its own hidden copy of this layer, whose message-box handler and
// message pump are not the host's: boxes it raised would never reach the
// host's screen, and its "let the caller's messages run" would run nothing.
// So when the layer hands out a server's class object it asks the object for
// the private IHostLink and passes this module's box and pump on; the server
// installs them in its own copy.
#include "platform/com/Unknown.h"

namespace platform::com {

using HostMessageBox = int (*)(const char* text, const char* caption, unsigned type);
using HostMessagePump = void (*)();

inline constexpr IID IID_IHostLink = {0x17EF807C, 0x5108, 0x4C35, {0x82, 0x40, 0x98, 0x59, 0xCA, 0x2B, 0x32, 0xE2}};

struct IHostLink : IUnknown {
  virtual HRESULT Link(HostMessageBox box, HostMessagePump pump) = 0;

 protected:
  ~IHostLink() = default;
};

// Host side: gives the class object this module's box and pump when it asks for them.
void offerHostLink(IUnknown* classObject);
// Server side: this module's boxes and pumping go to the host's from now on.
void adoptHostLink(HostMessageBox box, HostMessagePump pump);

}  // namespace platform::com
