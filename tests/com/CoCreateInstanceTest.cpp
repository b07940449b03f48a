/*
 * Checks creation by class id through the process's class table, along with per-thread
 * initialisation counts and the task allocator. The fixture registers a counting creator for
 * CTestThing, so a test can tell from m_made whether a request got as far as the creator, and from
 * CTestThing::Live() whether an object outlived it. Tests that need a second class register
 * CLSID_Second themselves, and TearDown revokes both before it looks for leaks. The last two tests
 * use no fixture and leave the class table alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <utility>
#include <vector>

#include "com/TestObjects.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ObjBase.h"

namespace {

using comtest::CLSID_TestThing;
using comtest::CTestThing;
using comtest::ITestBase;

// Not registered unless a test registers it.
constexpr CLSID CLSID_Second = {0x1F00B0FF, 0x2B3C, 0x4D5E, {0x80, 1, 2, 3, 4, 5, 6, 7}};
// A non-null filler for output pointers that is never dereferenced. If it is still there after a
// call, the call did not clear its output.
void* const kJunk = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5A5A5A5A));

// Registers the test class for the test, counting how often it was asked to make an instance,
// and takes it and any second class a test registered away after.
class CoCreateInstanceTest : public testing::Test {
 protected:
  // The creator captures the fixture, so it must not stay registered longer than the fixture
  // lives; TearDown revokes it. Objects it makes are built with 3, which is the Value() the tests
  // look for. S_OK also shows that the id was free, since replacing an entry answers S_FALSE.
  void SetUp() override {
    plat::ClassCreator counted = [this](REFIID riid, void** ppv) {
      m_made.fetch_add(1);
      return plat::CreateComInstance<CTestThing>(riid, ppv, 3);
    };
    ASSERT_EQ(plat::RegisterBuiltinClass(CLSID_TestThing, std::move(counted)), S_OK);
  }
  // The revoke results are ignored because a test may have revoked the first class already and may
  // never have registered the second. The test body's smart pointers are gone by now, so an object
  // still alive is a leak.
  void TearDown() override {
    plat::RevokeBuiltinClass(CLSID_TestThing);
    plat::RevokeBuiltinClass(CLSID_Second);
    EXPECT_EQ(CTestThing::Live(), 0) << "a test object leaked";
  }

  // Atomic because the concurrency test runs the creator on several threads at once.
  std::atomic<int> m_made{0};
};

TEST_F(CoCreateInstanceTest, MakesARegisteredClass) {
  // Each of these masks includes the in-process server bit, which is enough for the table to be
  // used. thing is local to the loop body, so each object is released before the next is made, and
  // four rounds give a count of 4.
  for (DWORD context : {CLSCTX_INPROC_SERVER, CLSCTX_INPROC, CLSCTX_SERVER, CLSCTX_ALL}) {
    SCOPED_TRACE(context);
    CComPtr<ITestBase> thing;
    ASSERT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, context, comtest::IID_ITestBase,
                               reinterpret_cast<void**>(&thing)),
              S_OK);
    EXPECT_EQ(thing->Value(), 3);
  }
  EXPECT_EQ(m_made.load(), 4);
}

// Each failure leaves *ppv NULL, even when it held something before, and makes nothing that
// stays alive.
TEST_F(CoCreateInstanceTest, FailuresLeaveANullResult) {
  struct Case {
    const char* what;
    const CLSID& clsid;
    bool outer;
    DWORD context;
    const IID& iid;
    HRESULT expected;
    // How many times the counting creator must have run. It is 1 only for the missing interface,
    // because that is found by querying an object already made.
    int made;
  };
  // The rows also fix the order of the checks: an unknown class is reported as unregistered even
  // when aggregation is asked for, and aggregation is refused before the creator runs.
  const Case kCases[] = {
      {"unknown class", CLSID_Second, false, CLSCTX_ALL, IID_IUnknown, REGDB_E_CLASSNOTREG, 0},
      {"null class", CLSID_NULL, false, CLSCTX_ALL, IID_IUnknown, REGDB_E_CLASSNOTREG, 0},
      {"aggregation", CLSID_TestThing, true, CLSCTX_ALL, IID_IUnknown, CLASS_E_NOAGGREGATION, 0},
      {"aggregation of an unknown class", CLSID_Second, true, CLSCTX_ALL, IID_IUnknown,
       REGDB_E_CLASSNOTREG, 0},
      {"no in-process server asked for", CLSID_TestThing, false,
       CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_HANDLER, IID_IUnknown, REGDB_E_CLASSNOTREG, 0},
      {"interface the class lacks", CLSID_TestThing, false, CLSCTX_ALL, comtest::IID_ITestUnrelated,
       E_NOINTERFACE, 1},
  };
  // This object stays alive through the loop, so the live count to expect after each failure is 1,
  // not 0.
  CComPtr<CTestThing> outer = plat::MakeComObject<CTestThing>();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    m_made = 0;
    void* out = kJunk;
    EXPECT_EQ(
        CoCreateInstance(c.clsid, c.outer ? outer->GetUnknown() : nullptr, c.context, c.iid, &out),
        c.expected);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(m_made.load(), c.made);
    EXPECT_EQ(CTestThing::Live(), 1);
  }
  EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr),
            E_POINTER);
}

TEST_F(CoCreateInstanceTest, AFailingCreatorCannotLeaveAResultBehind) {
  // Breaks the creator's side of the contract on purpose: it writes a pointer and then fails.
  // CoCreateInstance has to clear the output itself, or the caller would see the filler value.
  plat::ClassCreator careless = [](REFIID, void** ppv) {
    *ppv = kJunk;
    return E_OUTOFMEMORY;
  };
  ASSERT_EQ(plat::RegisterBuiltinClass(CLSID_Second, std::move(careless)), S_OK);
  void* out = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_Second, nullptr, CLSCTX_ALL, IID_IUnknown, &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
}

TEST_F(CoCreateInstanceTest, RegistrationReplacesAndRevokes) {
  EXPECT_EQ(plat::RegisterBuiltinClass(CLSID_NULL, [](REFIID, void**) { return E_FAIL; }),
            E_INVALIDARG);
  EXPECT_EQ(plat::RegisterBuiltinClass(CLSID_Second, plat::ClassCreator()), E_INVALIDARG);
  // The two refused registrations must not have left an entry behind for the class.
  EXPECT_FALSE(plat::FindBuiltinClass(CLSID_Second));

  // A second registration replaces the first: tests put their doubles in place this way.
  plat::ClassCreator replacement = [](REFIID riid, void** ppv) {
    return plat::CreateComInstance<CTestThing>(riid, ppv, 11);
  };
  // S_FALSE reports that an entry was replaced. The new creator builds with 11 and does not count,
  // so a value of 11 and an m_made of 0 show that the old creator did not run.
  ASSERT_EQ(plat::RegisterBuiltinClass(CLSID_TestThing, std::move(replacement)), S_FALSE);
  CComPtr<ITestBase> thing;
  ASSERT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_ALL, comtest::IID_ITestBase,
                             reinterpret_cast<void**>(&thing)),
            S_OK);
  EXPECT_EQ(thing->Value(), 11);
  EXPECT_EQ(m_made.load(), 0);

  EXPECT_EQ(plat::RevokeBuiltinClass(CLSID_Second), REGDB_E_CLASSNOTREG);
  ASSERT_EQ(plat::RevokeBuiltinClass(CLSID_TestThing), S_OK);
  void* out = kJunk;
  EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_ALL, IID_IUnknown, &out),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(thing->Value(), 11) << "revoking a class must not touch its instances";
}

// A class may make the objects it needs through CoCreateInstance while it is being made, as a
// graph makes its filters; the table must not be locked while a creator runs.
TEST_F(CoCreateInstanceTest, ACreatorMayCreateOtherClasses) {
  // The inner call uses the fixture's creator, so m_made ends at 1, and the interface asked of the
  // outer class is passed on unchanged.
  plat::ClassCreator nested = [](REFIID riid, void** ppv) {
    return CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_INPROC_SERVER, riid, ppv);
  };
  ASSERT_EQ(plat::RegisterBuiltinClass(CLSID_Second, std::move(nested)), S_OK);
  CComPtr<ITestBase> thing;
  EXPECT_EQ(CoCreateInstance(CLSID_Second, nullptr, CLSCTX_ALL, comtest::IID_ITestBase,
                             reinterpret_cast<void**>(&thing)),
            S_OK);
  EXPECT_EQ(m_made.load(), 1);
}

// Registering, revoking and creating from several threads at once: every call answers one of
// its documented results and every object made is freed.
TEST_F(CoCreateInstanceTest, TableIsSafeUnderConcurrentUse) {
  constexpr int kUsers = 3;
  constexpr int kRounds = 500;
  // The extra place is for the churn thread, so that it and the users start together.
  std::latch start(kUsers + 1);
  std::atomic<bool> usersDone{false};
  std::atomic<bool> unexpected{false};
  std::thread churn([&] {
    start.arrive_and_wait();
    while (!usersDone.load()) {
      HRESULT hr = plat::RegisterBuiltinClass(CLSID_Second, [](REFIID riid, void** ppv) {
        return plat::CreateComInstance<CTestThing>(riid, ppv);
      });
      // Only this thread touches CLSID_Second during the run, so each registration must find the
      // id free and each revoke must find it present.
      if (hr != S_OK || plat::RevokeBuiltinClass(CLSID_Second) != S_OK) unexpected = true;
    }
  });
  std::vector<std::thread> users;
  for (int t = 0; t < kUsers; ++t) {
    users.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        // Both pointers are declared inside the loop body, so each round gives back its objects
        // before the next begins.
        CComPtr<IUnknown> stable;
        if (CoCreateInstance(CLSID_TestThing, nullptr, CLSCTX_ALL, IID_IUnknown,
                             reinterpret_cast<void**>(&stable)) != S_OK) {
          unexpected = true;
        }
        CComPtr<IUnknown> flapping;
        HRESULT hr = CoCreateInstance(CLSID_Second, nullptr, CLSCTX_ALL, IID_IUnknown,
                                      reinterpret_cast<void**>(&flapping));
        // The second class may be present or absent at this moment, so both answers are right, but
        // the pointer must be set exactly when the call succeeds.
        if (hr != S_OK && hr != REGDB_E_CLASSNOTREG) unexpected = true;
        if ((hr == S_OK) != (flapping != nullptr)) unexpected = true;
      }
    });
  }
  // The order matters: churn loops until usersDone is set, so joining it before setting the flag
  // would never return.
  for (std::thread& user : users) user.join();
  usersDone = true;
  churn.join();
  EXPECT_FALSE(unexpected.load());
  // Only the stable class uses the counting creator, so the total is 3 * 500 = 1500 however often
  // the other class was found.
  EXPECT_EQ(m_made.load(), kUsers * kRounds);
}

// The first call on a thread answers S_OK and later ones S_FALSE until the calls are paired. Here
// the count goes 1, 2, then 1 after one CoUninitialize, and 2 again with the next CoInitialize.
// Two more calls bring it to 0, and the surplus one must not push it below. The other thread gets
// S_OK because it has a count of its own.
TEST(CoInitialize, CountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  HRESULT onOtherThread = E_FAIL;
  std::thread other([&] {
    onOtherThread = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CoUninitialize();
  });
  other.join();
  EXPECT_EQ(onOtherThread, S_OK);
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "one call is still unpaired";
  CoUninitialize();
  CoUninitialize();
  // Uninitialising more often than initialising does not carry over to the next call.
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(CoTaskMem, AllocatesWritableMemoryAndFreesNull) {
  char* block = static_cast<char*>(CoTaskMemAlloc(64));
  ASSERT_NE(block, nullptr);
  // The values 0 to 63 fit in a char whether or not it is signed, so the last byte reads back as
  // 63.
  for (int i = 0; i < 64; ++i) block[i] = static_cast<char>(i);
  EXPECT_EQ(block[63], 63);
  CoTaskMemFree(block);
  CoTaskMemFree(nullptr);
}

}  // namespace
