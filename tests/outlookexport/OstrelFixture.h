#pragma once
// The export component as a host uses it: a copy of libOstrel.so registered
// in a fresh machine's folder (the component writes into its own folder:
// "tmp", default destinations, default logs), the Outlook stand-in
// registered beside it with an empty store, an Ostrel2 object made through
// the COM layer, boxes recorded and answered. At the end the object goes and
// both libraries must unload.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outlookexport/ExportError.h"
#include "outlookexport/OstrelTypeLib.h"
#include "platform/CodePage.h"
#include "platform/Drives.h"
#include "platform/Exceptions.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Creation.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/Registration.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimPlayer.h"

namespace ostreltest {

using namespace platform::com;
using ostrel::_Ostrel2;

struct Progress {
  std::int16_t total = 0;
  std::int16_t current = 0;
  std::u16string text;
  friend bool operator==(const Progress&, const Progress&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Progress& p) {
    return out << "(" << p.total << ", " << p.current << ", " << platform::codepage::utf16ToUtf8(p.text) << ")";
  }
};

// The events of one Ostrel2 object as a host's sink receives them; the test
// may act on each progress event (break the export, call back in).
class EventSink final : public DispatchObject<EventSink> {
 public:
  static const DispatchTable<EventSink>& dispatchTable() {
    static const DispatchTable<EventSink> table({
        {u"ExportProgress", ostrel::kDispidExportProgress, DISPATCH_METHOD,
         {{VT_I2, true}, {VT_I2, true}, {VT_BSTR, true}},
         [](EventSink& self, DispatchArguments& args) {
           self.progress.push_back({*args.i2(0), *args.i2(1), args.text(2)});
           if (self.onProgress) self.onProgress(self.progress.back());
           return Variant();
         }},
        {u"ExportDone", ostrel::kDispidExportDone, DISPATCH_METHOD, {{VT_BSTR, true}, {VT_BSTR, true}},
         [](EventSink& self, DispatchArguments& args) {
           self.results.push_back(args.text(0));
           self.logFiles.push_back(args.text(1));
           return Variant();
         }},
    });
    return table;
  }

  std::vector<Progress> progress;
  std::vector<std::u16string> results;
  std::vector<std::u16string> logFiles;
  std::function<void(const Progress&)> onProgress;
};

inline std::u16string U16(const std::string& utf8) { return platform::codepage::utf8ToUtf16(utf8); }
inline std::string Utf8(const std::u16string& text) { return platform::codepage::utf16ToUtf8(text); }

inline bool Loaded(const std::string& hostPath) {
  void* handle = ::dlopen(hostPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

class OstrelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ostrelPath = std::filesystem::canonical(machine.registerComServer(sim::BesideThisProgram("libOstrel.so"))).string();
    standInPath =
        std::filesystem::canonical(machine.registerComServer(sim::BesideThisProgram("libOutlookStandIn.so"))).string();
    machine.outlookStore();
    ASSERT_EQ(coCreateInstance(ostrel::kClsidOstrel2, ostrel::kIidOstrel2, ostrel.put()), S_OK);
  }

  void TearDown() override {
    disconnect();
    ostrel.reset();
    freeUnusedLibraries();
    EXPECT_FALSE(Loaded(ostrelPath)) << "the component stays loaded";
    EXPECT_FALSE(Loaded(standInPath)) << "the Outlook stand-in stays loaded";
  }

  // Outlook gone from the machine.
  void removeOutlook() { ASSERT_EQ(unregisterServer(standInPath), S_OK); }

  // The folder of the component's copy, as a host path and as a Windows path ending in "\".
  std::string libraryHost() const { return std::filesystem::path(ostrelPath).parent_path().string(); }
  std::string windows(const std::string& hostPath) const {
    return platform::toWindowsPath(hostPath).value_or("?");
  }
  std::u16string libraryFolder() const { return U16(windows(libraryHost()) + "\\"); }
  // A fresh folder of the machine: its host path.
  std::string folder(const std::string& name) const {
    const std::string path = machine.dir() + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  std::int16_t itemcount(std::int16_t kind) {
    std::int16_t result = -99;
    EXPECT_EQ(ostrel->itemcount(&kind, &result), S_OK);
    return result;
  }
  std::int32_t exportItem(std::int16_t index, std::int16_t kind, std::u16string& filename) {
    BSTR name = sysAllocString(filename);
    std::int32_t result = -99;
    EXPECT_EQ(ostrel->ExportItem2(&index, &kind, &name, &result), S_OK);
    filename = bstrView(name);
    sysFreeString(name);
    return result;
  }
  std::int32_t getItem(std::int16_t index, std::int16_t kind, std::u16string& title, DATE& modified) {
    BSTR text = sysAllocString(title);
    std::int32_t result = -99;
    EXPECT_EQ(ostrel->GetItem(&index, &kind, &text, &modified, &result), S_OK);
    title = bstrView(text);
    sysFreeString(text);
    return result;
  }
  // Export2 with the optional arguments given only when a log is asked for.
  std::int32_t exportAll(std::int16_t kind, const std::u16string& destination, const std::u16string& name = u"",
                         std::optional<std::u16string> logName = std::nullopt, const std::u16string& logPath = u"") {
    return ExportAllOn(*ostrel.get(), kind, destination, name, logName, logPath);
  }
  // The same on another object (another thread's).
  static std::int32_t ExportAllOn(_Ostrel2& object, std::int16_t kind, const std::u16string& destination,
                                  const std::u16string& name = u"",
                                  std::optional<std::u16string> logName = std::nullopt,
                                  const std::u16string& logPath = u"") {
    BSTR texts[] = {sysAllocString(destination), sysAllocString(name), sysAllocString(logName.value_or(u"")),
                    sysAllocString(logPath)};
    std::int16_t mode = 0;
    std::int32_t result = -99;
    EXPECT_EQ(object.Export2(&texts[0], &texts[1], &kind, logName ? &mode : nullptr, logName ? &texts[2] : nullptr,
                             logName ? &texts[3] : nullptr, &result),
              S_OK);
    for (BSTR text : texts) sysFreeString(text);
    return result;
  }

  // A sink advised on the object's events.
  EventSink& connect() {
    const ComPtr<IConnectionPointContainer> container =
        ComPtr<_Ostrel2>(ostrel.get()).query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    EXPECT_TRUE(container);
    EXPECT_EQ(container->FindConnectionPoint(ostrel::kIidOstrel2Events, reinterpret_cast<IConnectionPoint**>(point.put())),
              S_OK);
    sink = ComPtr<EventSink>::adopt(new EventSink());
    EXPECT_EQ(point->Advise(sink.get(), &cookie), S_OK);
    return *sink.get();
  }
  void disconnect() {
    if (point) point->Unadvise(cookie);
    point.reset();
    sink.reset();
  }

  // Eight hours east of UTC, without daylight saving.
  sim::ScopedTimeZone zone{"XXX-8"};
  sim::Machine machine;
  sim::BoxRecorder boxes;
  std::string ostrelPath;
  std::string standInPath;
  ComPtr<_Ostrel2> ostrel;
  ComPtr<IConnectionPoint> point;
  ComPtr<EventSink> sink;
  std::uint32_t cookie = 0;
};

// The names of the files in a host folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& hostFolder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(hostFolder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ostreltest
