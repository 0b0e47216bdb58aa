// lumivox-regsvr [-u] LIBRARY: registers an in-process server (calls its
// DllRegisterServer), or unregisters it with -u, as regsvr32 does. Exits 0
// when the call answered S_OK; otherwise says why and exits 1.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/com/Registration.h"

int main(int argc, char** argv) {
  const bool unregister = argc == 3 && std::string(argv[1]) == "-u";
  if (argc != 2 && !unregister) {
    std::fprintf(stderr, "usage: lumivox-regsvr [-u] LIBRARY\n");
    return 2;
  }
  const std::string library = std::filesystem::absolute(argv[argc - 1]).string();
  const auto hr = unregister ? platform::com::unregisterServer(library) : platform::com::registerServer(library);
  if (hr == platform::com::S_OK) return 0;
  std::fprintf(stderr, "lumivox-regsvr: %s of %s failed: %08X %s\n",
               unregister ? "DllUnregisterServer" : "DllRegisterServer", library.c_str(),
               static_cast<unsigned>(hr), platform::com::errorText(hr).c_str());
  return 1;
}
