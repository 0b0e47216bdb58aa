// The library's entry handling and its ten exports. Loading the library
// attaches it (the device manager and the shared objects are made), unloading
// detaches it. No error crosses into the host: every export turns one into
// its failure value, and the exports run one at a time.
#include <cstdlib>
#include <mutex>
#include <string>

#include "dblib/Vn3Library.h"
#include "dblib/vn3db.h"
#include "platform/ProductVersion.h"

LUMIVOX_EMBED_PRODUCT_VERSION(LUMIVOX_VERSION_MAJOR, LUMIVOX_VERSION_MINOR, LUMIVOX_VERSION_RELEASE,
                              LUMIVOX_VERSION_BUILD);

namespace {

enum class TNotification { kAttach, kDetach };

constexpr std::uint8_t kFalse = 0;
constexpr std::uint8_t kTrue = 1;

std::mutex ExportLock;
TVn3Library* Library = nullptr;

void LibraryEntry(TNotification notification) noexcept {
  const std::lock_guard lock(ExportLock);
  if (notification == TNotification::kDetach) {
    delete Library;
    Library = nullptr;
    return;
  }
  try {
    Library = new TVn3Library;
  } catch (...) {
    // Without its state every export gives its failure value.
    Library = nullptr;
  }
}

void LibraryUnloaded() { LibraryEntry(TNotification::kDetach); }

// Loading attaches. Detaching is registered with the library's exit handlers
// rather than as a destructor function: those run at unload and at the
// host's exit alike, and before the player code's globals are destroyed
// (they were made before the attach).
__attribute__((constructor)) void LibraryLoaded() {
  LibraryEntry(TNotification::kAttach);
  std::atexit(LibraryUnloaded);
}

// Runs the work on the attached library under the export lock; the failure
// value when the library is not attached or the work raised an error.
template <class Result, class Work>
Result Guarded(Result failure, Work work) noexcept {
  try {
    const std::lock_guard lock(ExportLock);
    return Library != nullptr ? static_cast<Result>(work(*Library)) : failure;
  } catch (...) {
    return failure;
  }
}

std::uint8_t AsBoolean(bool value) { return value ? kTrue : kFalse; }

}  // namespace

extern "C" {

uint8_t VN3DB_CALL InitDb(char drive) {
  return Guarded(kFalse, [&](TVn3Library& library) { return AsBoolean(library.InitDb(drive)); });
}

int32_t VN3DB_CALL GetSerialNumber(char drive, TDeviceInfo** info) {
  if (info == nullptr || *info == nullptr) return -1;
  return Guarded(-1, [&](TVn3Library& library) { return library.GetSerialNumber(drive, **info); });
}

int32_t VN3DB_CALL RemoveMissedFileFromDB(char drive) {
  return Guarded(-1, [&](TVn3Library& library) { return library.RemoveMissedFileFromDB(drive); });
}

uint8_t VN3DB_CALL SetMetaDataByFileName(char drive, const char* fileName,
                                         const TTrackMetaData* meta) {
  if (fileName == nullptr || meta == nullptr) return kFalse;
  return Guarded(kFalse, [&](TVn3Library& library) {
    return AsBoolean(library.SetMetaDataByFileName(drive, fileName, *meta));
  });
}

uint8_t VN3DB_CALL GetMetaDataByFileName(char drive, const char* fileName, TTrackMetaData* meta) {
  if (fileName == nullptr || meta == nullptr) return kFalse;
  return Guarded(kFalse, [&](TVn3Library& library) {
    return AsBoolean(library.GetMetaDataByFileName(drive, fileName, *meta));
  });
}

uint8_t VN3DB_CALL DelRecByFileName(char drive, const char* fileName) {
  if (fileName == nullptr) return kFalse;
  return Guarded(kFalse, [&](TVn3Library& library) {
    return AsBoolean(library.DelRecByFileName(drive, fileName));
  });
}

uint8_t VN3DB_CALL AddRecByFileName(char drive, const char* fileName) {
  if (fileName == nullptr) return kFalse;
  return Guarded(kFalse, [&](TVn3Library& library) {
    return AsBoolean(library.AddRecByFileName(drive, fileName));
  });
}

int32_t VN3DB_CALL SearchRecByFileName(char drive, const char* fileName, uint16_t* pos) {
  if (fileName == nullptr || pos == nullptr) return -1;
  return Guarded(-1, [&](TVn3Library& library) {
    return library.SearchRecByFileName(drive, fileName, *pos);
  });
}

int32_t VN3DB_CALL Vn3DevExist(char drive) {
  return Guarded(-1, [&](TVn3Library& library) { return library.Vn3DevExist(drive); });
}

int32_t VN3DB_CALL EnumVn3Device(TDeviceInfo** cursor) {
  if (cursor == nullptr || *cursor == nullptr) return 0;
  return Guarded(0, [&](TVn3Library& library) { return library.EnumVn3Device(*cursor); });
}

}  // extern "C"
