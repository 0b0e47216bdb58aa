// The COM layer with a real in-process server: registration, creation and
// its failures, late-bound calls through the table-driven IDispatch, the
// host link, and loading and unloading the server's library.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Creation.h"
#include "platform/com/LateBound.h"
#include "platform/com/Registration.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SimPlayer.h"

namespace {

using namespace platform::com;
using platform::registry::Hive;

// The fake server's class id; kFakeClassKey is the same GUID in its registry form.
constexpr CLSID kFakeClsid = {0x7FEFACBF, 0xF872, 0x404D, {0xB7, 0xDC, 0x9C, 0xC4, 0x83, 0x0C, 0xD8, 0xD4}};
const std::string kFakeClassKey = "CLSID\\{7FEFACBF-F872-404D-B7DC-9CC4830CD8D4}";

// The path is canonical so that it equals, string for string, the InprocServer32 value that
// registration writes.
std::string FakeServerPath() { return std::filesystem::canonical(LUMIVOX_FAKE_COM_SERVER).string(); }

bool FakeServerLoaded() {
  // RTLD_NOLOAD only finds a library that is already loaded and loads nothing. The dlclose drops
  // the reference this call added, so the check leaves the load state as it was.
  void* handle = ::dlopen(FakeServerPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}

std::string ReadDefault(const std::string& key) {
  std::string value;
  return platform::registry::readString(Hive::ClassesRoot, key, "", value) == platform::kErrorSuccess ? value
                                                                                                      : "<none>";
}

// A fresh machine (registry) with the fake server registered; every server
// unloaded at the end, so the next test loads it afresh.
class ComServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(registerServer(FakeServerPath()), S_OK); }
  void TearDown() override {
    // Unloading and then checking that the library is gone makes each test prove it released all
    // its objects, and it makes the next test load the server afresh.
    freeUnusedLibraries();
    EXPECT_FALSE(FakeServerLoaded());
  }

  ComPtr<IDispatch> create() {
    ComPtr<IDispatch> object;
    EXPECT_EQ(coCreateInstance(kFakeClsid, IID_IDispatch, object.put()), S_OK);
    return object;
  }

  sim::Machine machine;
};

TEST_F(ComServerTest, RegistrationWritesTheClassAndProgIdAndTakesExactlyThemAway) {
  EXPECT_EQ(ReadDefault(kFakeClassKey + "\\InprocServer32"), FakeServerPath());
  EXPECT_EQ(ReadDefault(kFakeClassKey + "\\ProgID"), "Lumivox.FakeServer");
  EXPECT_EQ(ReadDefault("Lumivox.FakeServer\\CLSID"), "{7FEFACBF-F872-404D-B7DC-9CC4830CD8D4}");
  CLSID clsid;
  ASSERT_EQ(clsidFromProgId("lumivox.fakeserver", clsid), S_OK);
  EXPECT_EQ(clsid, kFakeClsid);

  // This foreign class key under CLSID must survive unregistering, which removes only the server's
  // own keys.
  ASSERT_EQ(platform::registry::writeString(Hive::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}",
                                            "", "foreign"),
            platform::kErrorSuccess);
  EXPECT_EQ(unregisterServer(FakeServerPath()), S_OK);
  EXPECT_FALSE(platform::registry::keyExists(Hive::ClassesRoot, kFakeClassKey));
  EXPECT_FALSE(platform::registry::keyExists(Hive::ClassesRoot, "Lumivox.FakeServer"));
  EXPECT_EQ(ReadDefault("CLSID\\{00000000-1111-2222-3333-444444444444}"), "foreign");
  // After removal, the ProgID lookup fails just as it does for any unknown name.
  EXPECT_EQ(clsidFromProgId("Lumivox.FakeServer", clsid), CO_E_CLASSSTRING);
}

TEST_F(ComServerTest, CreationFailuresCarryTheirResults) {
  // Three failing classes: one not registered, one whose library file does not exist, and one
  // whose library loads but is not a COM server.
  const std::string missingLibrary = machine.dir() + "/libMissing.so";
  const std::string noEntries = std::filesystem::canonical(LUMIVOX_FAKE_OGGDLL).string();
  auto registerAt = [](const std::string& clsid, const std::string& path) {
    platform::registry::writeString(Hive::ClassesRoot, "CLSID\\" + clsid + "\\InprocServer32", "", path);
    return *guidFromString(clsid);
  };
  const CLSID unregistered = *guidFromString("{11111111-2222-3333-4444-555555555555}");
  const CLSID missing = registerAt("{22222222-2222-3333-4444-555555555555}", missingLibrary);
  const CLSID foreign = registerAt("{33333333-2222-3333-4444-555555555555}", noEntries);

  // object starts non-null, pointing at itself, so the test can see that a failed creation resets
  // it to nullptr.
  void* object = &object;
  EXPECT_EQ(coCreateInstance(unregistered, IID_IDispatch, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // A registered class whose library file is absent fails with a result of its own, distinct from
  // REGDB_E_CLASSNOTREG.
  EXPECT_EQ(coCreateInstance(missing, IID_IDispatch, &object), static_cast<HRESULT>(0x8007007E));
  EXPECT_EQ(coCreateInstance(foreign, IID_IDispatch, &object), CO_E_ERRORINDLL);
  // The real server loads and creates its object, but it does not give this interface, so object
  // is cleared again.
  EXPECT_EQ(coCreateInstance(kFakeClsid, IID_IConnectionPointContainer, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  ASSERT_EQ(platform::registry::writeString(Hive::ClassesRoot, "Broken.Class\\CLSID", "", "not a clsid"),
            platform::kErrorSuccess);
  CLSID clsid;
  // A ProgID whose CLSID value does not parse fails the same way as one that does not exist.
  EXPECT_EQ(clsidFromProgId("Broken.Class", clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsidFromProgId("No.Such.Class", clsid), CO_E_CLASSSTRING);

  // registerServer gives the same result as creation for a missing library, and a different result
  // for noEntries, which loads but is not a server.
  EXPECT_EQ(registerServer(missingLibrary), static_cast<HRESULT>(0x8007007E));
  EXPECT_EQ(registerServer(noEntries), static_cast<HRESULT>(0x8007007F));
}

TEST_F(ComServerTest, LateBoundCallsFollowTheMembersTable) {
  const ComPtr<IDispatch> fake = create();
  ASSERT_TRUE(fake);
  EXPECT_EQ(invokeByName(fake.get(), u"Add", {Variant::i4(2), Variant::i4(3)}).toI4(), 5);
  // Names match without regard to case. A missing or left-out second argument makes Add return 100
  // more than the first, and both the text "2" and 2.5 coerce to 2, so each call gives 102.
  EXPECT_EQ(invokeByName(fake.get(), u"aDD", {Variant::text(u"2"), Variant::missing()}).toI4(), 102);
  EXPECT_EQ(invokeByName(fake.get(), u"Add", {Variant::r8(2.5)}).toI4(), 102);

  std::int16_t number = 21;
  // Twice writes back through the VT_I2 reference, so the host's number doubles in place.
  invokeByName(fake.get(), u"Twice", {Variant::reference(VT_I2, &number)});
  EXPECT_EQ(number, 42);
  BSTR text = sysAllocString(u"from host");
  // Append replaces the string behind the reference with a longer one built by the server.
  invokeByName(fake.get(), u"Append", {Variant::reference(VT_BSTR, &text), Variant::text(u", and server")});
  EXPECT_EQ(bstrView(text), u"from host, and server");
  sysFreeString(text);  // made by the server, freed here

  struct Failure {
    std::u16string name;
    std::vector<Variant> arguments;
    HRESULT code;
    std::string text;
  };
  // Each row gives the HRESULT and message the EOleSysError must carry; in the last row the caller
  // chooses both for Fail to raise.
  const std::vector<Failure> failures = {
      {u"Add", {}, DISP_E_BADPARAMCOUNT, "Invalid number of parameters"},
      {u"Add", {Variant::i4(1), Variant::i4(2), Variant::i4(3)}, DISP_E_BADPARAMCOUNT, "Invalid number of parameters"},
      {u"Add", {Variant::missing(), Variant::i4(2)}, DISP_E_PARAMNOTOPTIONAL, "Parameter not optional"},
      {u"Add", {Variant::text(u"two")}, DISP_E_TYPEMISMATCH, "Type mismatch"},
      {u"Subtract", {}, DISP_E_UNKNOWNNAME, "Unknown name"},
      {u"Fail", {Variant::i4(static_cast<std::int32_t>(0x80070005)), Variant::text(u"Denied here")},
       static_cast<HRESULT>(0x80070005), "Denied here"},
  };
  for (const Failure& failure : failures) {
    try {
      invokeByName(fake.get(), failure.name, failure.arguments);
      // Reached only if the call returned without throwing.
      ADD_FAILURE() << "no failure";
    } catch (const platform::EOleSysError& error) {
      EXPECT_EQ(error.errorCode(), failure.code);
      EXPECT_EQ(std::string(error.what()), failure.text);
    }
  }
}

TEST_F(ComServerTest, TheServersBoxesAndPumpingReachTheHost) {
  // While the recorder lives, boxes are answered with kIdCancel and recorded, so ShowBox returns
  // that answer and the text, caption and buttons can be checked.
  const sim::BoxRecorder recorder(platform::kIdCancel);
  int pumped = 0;
  // The server's Pump reaches the host's pump hook; the previous hook is kept so it can be
  // restored before the checks.
  const platform::MessagePump previous = platform::setMessagePump([&pumped] { ++pumped; });
  const ComPtr<IDispatch> fake = create();
  EXPECT_EQ(invokeByName(fake.get(), u"ShowBox", {Variant::text(u"Hello host")}).toI4(), platform::kIdCancel);
  invokeByName(fake.get(), u"Pump");
  invokeByName(fake.get(), u"Pump");
  platform::setMessagePump(previous);
  EXPECT_EQ(recorder.boxes(), (std::vector<sim::RecordedBox>{{"Hello host", "Fake", platform::kMbOkCancel}}));
  EXPECT_EQ(pumped, 2);
}

TEST_F(ComServerTest, TheLibraryStaysWhileAnObjectLivesAndReloadsAfresh) {
  ComPtr<IDispatch> fake = create();
  // The child object keeps the server library in use after its parent is released.
  ComPtr<IDispatch> child = invokeByName(fake.get(), u"Child").toDispatch();
  EXPECT_EQ(invokeByName(child.get(), u"CodePage").toI4(), 1252);
  fake.reset();
  freeUnusedLibraries();
  EXPECT_TRUE(FakeServerLoaded()) << "the child object still lives";

  machine.setCodePage(936);
  // The library already loaded does not see the configuration change and keeps reporting 1252
  // until it is unloaded.
  EXPECT_EQ(invokeByName(child.get(), u"CodePage").toI4(), 1252) << "the loaded copy keeps its configuration";
  child.reset();
  freeUnusedLibraries();
  EXPECT_FALSE(FakeServerLoaded());
  // A new creation loads the library again, and this copy reads the configured 936.
  EXPECT_EQ(invokeByName(create().get(), u"CodePage").toI4(), 936);
}

TEST_F(ComServerTest, RegsvrRegistersAndUnregisters) {
  const auto run = [](const std::string& arguments) {
    // Stderr is discarded; only the exit status is checked.
    return sim::RunCommand(std::string(LUMIVOX_REGSVR) + " " + arguments + " 2>/dev/null").status;
  };
  // The test starts unregistered, so the registry keys checked next come from the tool's own
  // registration.
  ASSERT_EQ(unregisterServer(FakeServerPath()), S_OK);
  EXPECT_EQ(run(sim::ShellQuoted(FakeServerPath())), 0);
  EXPECT_EQ(ReadDefault(kFakeClassKey + "\\InprocServer32"), FakeServerPath());
  EXPECT_EQ(run("-u " + sim::ShellQuoted(FakeServerPath())), 0);
  EXPECT_FALSE(platform::registry::keyExists(Hive::ClassesRoot, kFakeClassKey));
  // A missing library and an empty argument list both make the tool exit non-zero.
  EXPECT_NE(run(sim::ShellQuoted(machine.dir() + "/libMissing.so")), 0);
  EXPECT_NE(run(""), 0);
}

}  // namespace
