// Activation through the registry: a host that never linked the library creates a class by its
// ProgID; damaged registrations answer clear results; the module's factories serve their classes
// from the class table and DllCanUnloadNow counts live objects and server locks.
#include <gmock/gmock.h>

#include <fstream>

#include "control/TivanoExports.h"
#include "control/TivanoGuids.h"
#include "module/ModuleTestSupport.h"
#include "platform/com/COleObjectFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/ObjBase.h"
#include "platform/com/PropertyPages.h"
#include "platform/ui/Resources.h"
#include "support/TestSandbox.h"

namespace {

using moduletest::LibraryPath;

constexpr CLSID kTestClass = {0x5A1F0C3E, 0x7D21, 0x4C55, {0x8E, 0x10, 0x61, 0x2B, 0x9D, 0x44, 0x0F, 0x01}};
// Relative to HKEY_CLASSES_ROOT, the form in which the plat registry helpers below take their
// paths.
const std::string kTestKey = "CLSID\\" + plat::GuidToString(kTestClass);

// A class of the test program: alive objects hold the module's lock, as every served object does.
class TestObject : public plat::ComObject<IUnknown> {
 public:
  TestObject() { AfxOleLockApp(); }
  ~TestObject() override { AfxOleUnlockApp(); }
};

// Stands in for a factory that writes to the registry: it notes what it was asked to do and gives
// the answer the test has set.
class TestFactory : public COleObjectFactory {
 public:
  TestFactory() : COleObjectFactory(kTestClass, "JOV.TestClass.1") {}
  BOOL UpdateRegistry(BOOL bRegister) override {
    calls.push_back(bRegister ? "register" : "unregister");
    return answer;
  }
  std::vector<std::string> calls;
  BOOL answer = TRUE;
};

// Constructed before any test runs. The module-wide functions find it by the program's module
// handle, without being given the object.
TestFactory g_testFactory;

// Each test starts with the library registered and may damage the registry or fill the class
// table, since TearDown undoes both for kTestClass.
class ActivationTest : public moduletest::WatchedTest {
 protected:
  void SetUp() override { ASSERT_EQ(DllRegisterServer(), S_OK); }
  void TearDown() override {
    // The result is not checked, as one test has already unregistered the library by then.
    // Deleting the CLSID tree also takes along the keys written for kTestClass.
    DllUnregisterServer();
    plat::DeleteClassesTree("CLSID");
    plat::RevokeBuiltinClass(kTestClass);
  }
};

TEST_F(ActivationTest, AHostThatNeverLinkedTheLibraryCreatesThePageByItsProgID) {
  // This test program links the library, so only a separate process can show it being loaded
  // through the registry. The helper relies on the registration SetUp made here.
  const moduletest::ProgramResult run =
      moduletest::RunProgram({jovtest::HelperPath("create_unlinked"), "TIVANO.TivanoPropPage.1"});
  EXPECT_EQ(run.status, 0);
  // Results are printed as eight hex digits: 00000001 is S_FALSE, the library being in use while
  // the page lives, and 00000000 is S_OK.
  EXPECT_EQ(run.output, "CLSIDFromProgID 00000000 " + plat::GuidToString(CLSID_TivanoPropPage) +
                            "\n"
                            "loaded before: no\n"
                            "CoCreateInstance 00000000\n"
                            "loaded after: yes\n"
                            "page General 326x203\n"
                            "version 3, 0, 1, 11, product 3, 0, 0, 0, Palisk Player Module\n"
                            "DllCanUnloadNow while the page lives 00000001\n"
                            "DllCanUnloadNow after its release 00000000\n");
}

TEST_F(ActivationTest, AnUnregisteredProgIDIsRefusedInAFreshProcess) {
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  const moduletest::ProgramResult run =
      moduletest::RunProgram({jovtest::HelperPath("create_unlinked"), "TIVANO.TivanoPropPage.1"});
  EXPECT_EQ(run.status, 1);
  // 800401F3 is CO_E_CLASSSTRING. The CLSID comes back zeroed and the helper stops there, printing
  // nothing about loading or creating.
  EXPECT_EQ(run.output, "CLSIDFromProgID 800401F3 " + plat::GuidToString(CLSID_NULL) + "\n");
}

TEST_F(ActivationTest, ADamagedRegistrationIsAnsweredWithWhatIsWrong) {
  const std::string notALibrary = jovtest::SandboxDir() + "/not-a-library.so";
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // anything tries to load the file.
  std::ofstream(notALibrary) << "text, not a shared object\n";
  struct Case {
    const char* what;
    std::function<void()> damage;
    HRESULT expected;
  };
  // Gives back a function that writes a registration complete but for what `path` points to. The
  // path is copied into it, as it runs only later, in the loop.
  const auto server = [](const std::string& path) {
    return [path] {
      plat::WriteClassesString(kTestKey, nullptr, "Test class");
      plat::WriteClassesString(kTestKey + "\\InprocServer32", nullptr, path);
    };
  };
  // The cases go from no registration to one that loads a real library, each failing at a later
  // stage. A key with nothing but category marks counts as no class, whereas a named class without
  // a server path is a missing key. The codes 0x8007xxxx carry a Win32 error in the low word: 0x7E
  // is 126, module not found, and 0xC1 is 193, bad format.
  const Case cases[] = {
      {"no key", [] {}, REGDB_E_CLASSNOTREG},
      {"only category marks", [] { plat::CreateClassesKey(kTestKey + "\\Implemented Categories\\{x}"); },
       REGDB_E_CLASSNOTREG},
      {"no InprocServer32", [] { plat::WriteClassesString(kTestKey, nullptr, "Test class"); }, REGDB_E_KEYMISSING},
      {"an empty path", server(""), REGDB_E_KEYMISSING},
      {"a missing file", server(jovtest::SandboxDir() + "/gone/libGone.so"), static_cast<HRESULT>(0x8007007Eu)},
      {"a file that is no library", server(notALibrary), static_cast<HRESULT>(0x800700C1u)},
      {"a library without the export", server(jovtest::ProgramDir() + "/libjovplatform.so"), CO_E_ERRORINDLL},
      {"a library that does not serve the class", server(LibraryPath()), CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& each : cases) {
    // Removes what the previous case wrote; otherwise "no InprocServer32", for one, could find an
    // old path.
    plat::DeleteClassesTree(kTestKey);
    each.damage();
    // A pointer that is not null shows that the failing call itself cleared it. The same is done
    // for the factory below.
    IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              each.expected)
        << each.what;
    EXPECT_EQ(object, nullptr) << each.what;
    void* factory = reinterpret_cast<void*>(0x1);
    // Getting the class object must fail with the same code as creating an instance, so callers of
    // either learn the same cause.
    EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &factory), each.expected)
        << each.what;
    EXPECT_EQ(factory, nullptr) << each.what;
  }
}

TEST_F(ActivationTest, ProgIDsResolveOnlyToWellFormedRegistrations) {
  CLSID clsid = kTestClass;
  EXPECT_EQ(CLSIDFromProgID("JOVPlayer1.JOVPlayer1Ctrl.1", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_JOVPlayer1Ctrl);
  ASSERT_TRUE(plat::WriteClassesString("JOV.Broken.1\\CLSID", nullptr, "{not a guid}"));
  // The CLSID stored here is valid, so the refusal must come from the backslash in the name, not
  // from the value.
  ASSERT_TRUE(plat::WriteClassesString("JOV.Nested\\Deeper\\CLSID", nullptr, plat::GuidToString(kTestClass)));
  for (const char* progId : {"JOV.Missing.1", "JOV.Broken.1", "JOV.Nested\\Deeper", ""}) {
    // Set anew for each name, so that CLSID_NULL can only come from the call just made.
    clsid = kTestClass;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), CO_E_CLASSSTRING) << progId;
    EXPECT_EQ(clsid, CLSID_NULL) << progId;
  }
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID("JOV.Missing.1", nullptr), E_INVALIDARG);
  // These keys lie outside the CLSID tree that TearDown deletes, so they have to be removed here.
  plat::DeleteClassesTree("JOV.Broken.1");
  plat::DeleteClassesTree("JOV.Nested");
}

TEST_F(ActivationTest, TheLibrarysFactoryMakesThePageAndRefusesWhatItCannotServe) {
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CLSID_TivanoPropPage, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  // Any outer object that is not null asks for aggregation; the factory merely happens to be at
  // hand.
  IUnknown* outer = factory;
  CComPtr<IPropertyPage> page;
  EXPECT_EQ(factory->CreateInstance(outer, IID_IPropertyPage, reinterpret_cast<void**>(&page)), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a page is alive";
  page.Release();
  // The factory is still held at this point: a reference to it does not keep the library loaded,
  // only live objects and server locks do.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the server is locked";
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(DllGetClassObject(kTestClass, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE)
      << "the test program's class is not the library's";
  EXPECT_EQ(none, nullptr);
  // The class is served, but what comes back is its factory, which has no IPropertyPage of its
  // own.
  EXPECT_EQ(DllGetClassObject(CLSID_TivanoPropPage, IID_IPropertyPage, &none), E_NOINTERFACE);
  EXPECT_EQ(DllGetClassObject(CLSID_TivanoPropPage, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(ActivationTest, AModulesFactoriesServeOnlyItsOwnClassesFromTheClassTable) {
  const HINSTANCE program = g_testFactory.GetModule();
  ASSERT_NE(program, nullptr);
  CComPtr<IClassFactory> factory;
  ASSERT_EQ(AfxDllGetClassObject(program, kTestClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  IUnknown* object = nullptr;
  // A factory can be had before its class has a creator. The table is consulted on each
  // CreateInstance, so this same factory succeeds once the creator is registered below.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
            CLASS_E_CLASSNOTAVAILABLE)
      << "no creator in the class table yet";
  ASSERT_EQ(plat::RegisterBuiltinClass(kTestClass, [](REFIID riid, void** ppv) {
              return plat::CreateComInstance<TestObject>(riid, ppv);
            }),
            S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
  object->Release();
  EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);

  g_testFactory.calls.clear();
  EXPECT_TRUE(COleObjectFactory::UpdateRegistryAll(program, TRUE));
  g_testFactory.answer = FALSE;
  // One factory answering FALSE makes the whole update report failure.
  EXPECT_FALSE(COleObjectFactory::UpdateRegistryAll(program, FALSE));
  // The factory is global and outlives the test, so its answer is put back.
  g_testFactory.answer = TRUE;
  EXPECT_THAT(g_testFactory.calls, ::testing::ElementsAre("register", "unregister"))
      << "the library's factories are not the program's";
}

TEST_F(ActivationTest, BuiltInClassesWinOverTheRegistry) {
  plat::WriteClassesString(kTestKey, nullptr, "Test class");
  // The path names a file that does not exist. Had the registry been asked first, creation would
  // fail as in the "a missing file" case, so S_OK proves that the class table comes first.
  plat::WriteClassesString(kTestKey + "\\InprocServer32", nullptr, jovtest::SandboxDir() + "/gone.so");
  ASSERT_EQ(plat::RegisterBuiltinClass(kTestClass, [](REFIID riid, void** ppv) {
              return plat::CreateComInstance<TestObject>(riid, ppv);
            }),
            S_OK);
  CComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object)),
            S_OK);
}

}  // namespace
