/*
 * Owns at most one handle from the host loader and moves it rather than copying, closing it when
 * replaced or destroyed. A bare name is tried in the program's host folder first, then by the
 * loader's own search.
 */
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

#include "platform/Drives.h"
#include "platform/Folders.h"

namespace platform {

namespace {

// The program folder is a Windows path mapped to the host; nullptr here lets the constructor fall
// back to the loader search. RTLD_NOW makes unresolved symbols fail the load itself.
void* openBesideProgram(const std::string& name) {
  const auto folder = toHostPath(programFolder());
  if (!folder) return nullptr;
  const std::string path = *folder + (folder->ends_with('/') ? "" : "/") + name;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

DynamicLibrary::DynamicLibrary(const std::string& name) {
  if (name.find('/') == std::string::npos) handle_ = openBesideProgram(name);
  if (handle_ == nullptr) handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  // Self-move keeps the handle open instead of closing it.
  if (this != &other) {
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void* DynamicLibrary::symbol(const std::string& name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name.c_str());
}

}  // namespace platform
