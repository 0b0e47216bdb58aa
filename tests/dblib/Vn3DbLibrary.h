#pragma once
// Vn3Db as its host uses it: loaded with dlopen, its exports looked up by
// name. Each case runs in a child process that loads the library afresh, so
// that attach and detach run for every case.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "dblib/vn3db.h"

namespace vn3dbtest {

class Vn3DbLibrary {
 public:
  Vn3DbLibrary() { Load(); }
  ~Vn3DbLibrary() { Unload(); }
  Vn3DbLibrary(const Vn3DbLibrary&) = delete;
  Vn3DbLibrary& operator=(const Vn3DbLibrary&) = delete;

  // Loads the library (attach) and finds every export; error() tells a failure.
  void Load() {
    handle_ = ::dlopen(VN3DB_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      error_ = ::dlerror();
      return;
    }
    Bind(InitDb, "InitDb");
    Bind(GetSerialNumber, "GetSerialNumber");
    Bind(RemoveMissedFileFromDB, "RemoveMissedFileFromDB");
    Bind(SetMetaDataByFileName, "SetMetaDataByFileName");
    Bind(GetMetaDataByFileName, "GetMetaDataByFileName");
    Bind(DelRecByFileName, "DelRecByFileName");
    Bind(AddRecByFileName, "AddRecByFileName");
    Bind(SearchRecByFileName, "SearchRecByFileName");
    Bind(Vn3DevExist, "Vn3DevExist");
    Bind(EnumVn3Device, "EnumVn3Device");
  }
  // Unloads the library (detach).
  void Unload() {
    if (handle_ != nullptr) ::dlclose(handle_);
    handle_ = nullptr;
  }
  bool Ready() const { return handle_ != nullptr && error_.empty(); }
  const std::string& error() const { return error_; }

  decltype(&::InitDb) InitDb = nullptr;
  decltype(&::GetSerialNumber) GetSerialNumber = nullptr;
  decltype(&::RemoveMissedFileFromDB) RemoveMissedFileFromDB = nullptr;
  decltype(&::SetMetaDataByFileName) SetMetaDataByFileName = nullptr;
  decltype(&::GetMetaDataByFileName) GetMetaDataByFileName = nullptr;
  decltype(&::DelRecByFileName) DelRecByFileName = nullptr;
  decltype(&::AddRecByFileName) AddRecByFileName = nullptr;
  decltype(&::SearchRecByFileName) SearchRecByFileName = nullptr;
  decltype(&::Vn3DevExist) Vn3DevExist = nullptr;
  decltype(&::EnumVn3Device) EnumVn3Device = nullptr;

 private:
  template <class Function>
  void Bind(Function& function, const char* name) {
    function = reinterpret_cast<Function>(::dlsym(handle_, name));
    if (function == nullptr) error_ += std::string("missing export ") + name + "\n";
  }

  void* handle_ = nullptr;
  std::string error_;
};

// How a child process ends: unloading the library first, as a host that is
// done with it, or leaving with the library loaded.
enum class Ending { kUnload, kExitLoaded };

// Runs the checks in a child process with the library loaded afresh. The
// child's failed checks print there; the test fails when any failed or the
// child did not end normally.
inline void InChild(const std::function<void(Vn3DbLibrary&)>& checks,
                    Ending ending = Ending::kUnload) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Held by a static so that a child leaving with it loaded does not leak it.
    static Vn3DbLibrary* library = nullptr;
    library = new Vn3DbLibrary;
    if (library->Ready()) {
      checks(*library);
    } else {
      ADD_FAILURE() << "loading " << VN3DB_PATH << ": " << library->error();
    }
    const int status = ::testing::Test::HasFailure() ? 1 : 0;
    std::fflush(nullptr);
    if (ending == Ending::kExitLoaded) std::exit(status);
    delete library;
    std::fflush(nullptr);
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child's checks failed or it ended abnormally (status " << status << ")";
}

}  // namespace vn3dbtest
