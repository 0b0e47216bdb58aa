#pragma once
// A library loaded by name at run time (LoadLibraryA, GetProcAddress,
// FreeLibrary) over the host's dynamic loader.
#include <string>

namespace platform {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  // A name holding a "/" is opened as that host path. A bare name is looked
  // for in the program's folder first (as Windows looks beside the program),
  // then along the loader's own search path. isLoaded() tells the outcome.
  explicit DynamicLibrary(const std::string& name);
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool isLoaded() const { return handle_ != nullptr; }
  // The address of an exported symbol; nullptr when the library lacks it or is not loaded.
  void* symbol(const std::string& name) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
