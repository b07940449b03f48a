/*
 * Checks what plat::ComObject gives a class: interface queries, a single identity, and a reference
 * count that deletes the object at zero. The tests make a CTestThing with MakeComObject or
 * CreateComInstance, reach its interfaces through queries, and compare the counts that AddRef and
 * Release return with the references they know they hold. CTestThing::Live() shows when the object
 * is really gone, and the fixture requires it to be 0 after each test.
 */
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "com/TestObjects.h"
#include "platform/com/ClassFactory.h"

namespace {

using comtest::CTestThing;
using comtest::ITestBase;
using comtest::ITestDerived;
using comtest::ITestOther;

// Stands in an output pointer before a call that must fail, so that a null afterwards proves the
// call cleared it.
void* const kJunk = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5A5A5A5A));

class ComObjectTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(CTestThing::Live(), 0) << "a test object leaked"; }
};

TEST_F(ComObjectTest, AnswersEveryInterfaceItImplementsOrExtends) {
  CComPtr<CTestThing> thing = plat::MakeComObject<CTestThing>(5);
  ASSERT_TRUE(thing);

  void* raw = nullptr;
  // A successful query returns a pointer that already carries a reference, so Attach adopts it
  // without adding another. The void* must be cast back to exactly the interface that was asked
  // for, because the cast cannot adjust the address.
  ASSERT_EQ(thing->QueryInterface(comtest::IID_ITestDerived, &raw), S_OK);
  CComPtr<ITestDerived> derived;
  derived.Attach(static_cast<ITestDerived*>(raw));
  EXPECT_EQ(derived->Twice(), 10);

  ASSERT_EQ(thing->QueryInterface(comtest::IID_ITestBase, &raw), S_OK);
  CComPtr<ITestBase> base;
  base.Attach(static_cast<ITestBase*>(raw));
  EXPECT_EQ(base->Value(), 5);

  ASSERT_EQ(thing->QueryInterface(comtest::IID_ITestOther, &raw), S_OK);
  CComPtr<ITestOther> other;
  other.Attach(static_cast<ITestOther*>(raw));
  EXPECT_EQ(other->Other(), -5);
}

// IUnknown names the object: asked from any of its interfaces it is the same pointer.
TEST_F(ComObjectTest, IUnknownIsTheSamePointerFromEveryInterface) {
  CComPtr<CTestThing> thing = plat::MakeComObject<CTestThing>();
  CComPtr<ITestOther> other;
  ASSERT_EQ(thing.QueryInterface(&other), S_OK);
  CComPtr<ITestBase> base;
  ASSERT_EQ(other.QueryInterface(&base), S_OK);
  // Comparing as void* compares the raw addresses. If both interfaces sat at the same place, the
  // identity checks below would hold even without any pointer adjustment.
  ASSERT_NE(static_cast<void*>(static_cast<ITestOther*>(other)),
            static_cast<void*>(static_cast<ITestBase*>(base)))
      << "the two interfaces should live at different places in the object";

  CComPtr<IUnknown> fromOther;
  CComPtr<IUnknown> fromBase;
  ASSERT_EQ(other.QueryInterface(&fromOther), S_OK);
  ASSERT_EQ(base.QueryInterface(&fromBase), S_OK);
  EXPECT_EQ(fromOther, fromBase);
  EXPECT_EQ(fromOther, thing->GetUnknown());
}

TEST_F(ComObjectTest, RefusesOtherInterfacesWithANullResult) {
  CComPtr<CTestThing> thing = plat::MakeComObject<CTestThing>();
  void* out = kJunk;
  EXPECT_EQ(thing->QueryInterface(comtest::IID_ITestUnrelated, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  out = kJunk;
  EXPECT_EQ(thing->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(thing->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // A refused query must not have taken a reference.
  EXPECT_EQ(thing->AddRef(), 2u);
  // The AddRef above returned 2, so only the creator's reference was there before it; this gives
  // the probe's own reference back.
  EXPECT_EQ(thing->Release(), 1u);
}

TEST_F(ComObjectTest, LastReleaseDeletesTheObject) {
  // A raw pointer, so its reference outlives the inner block and is given back by hand. The count
  // goes from 1 to 2 with the query and to 3 with AddRef, then back to 2; the block's end leaves
  // 1, and the last Release reaches 0 and deletes.
  ITestOther* other = nullptr;
  {
    CComPtr<CTestThing> thing = plat::MakeComObject<CTestThing>();
    ASSERT_EQ(thing.QueryInterface(&other), S_OK);
    EXPECT_EQ(other->AddRef(), 3u);
    EXPECT_EQ(other->Release(), 2u);
  }
  EXPECT_EQ(CTestThing::Live(), 1);
  EXPECT_EQ(other->Release(), 0u);
  EXPECT_EQ(CTestThing::Live(), 0);
}

TEST_F(ComObjectTest, CreateComInstanceFreesTheObjectWhenTheQueryFails) {
  void* out = kJunk;
  // The object is built before it is queried, so when the query fails its only reference has to be
  // dropped here or the object would leak.
  EXPECT_EQ(plat::CreateComInstance<CTestThing>(comtest::IID_ITestUnrelated, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(plat::CreateComInstance<CTestThing>(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(CTestThing::Live(), 0);

  // The argument after the output pointer goes to the constructor, hence the 9 read back below.
  ASSERT_EQ(plat::CreateComInstance<CTestThing>(comtest::IID_ITestBase, &out, 9), S_OK);
  CComPtr<ITestBase> base;
  base.Attach(static_cast<ITestBase*>(out));
  EXPECT_EQ(base->Value(), 9);
  EXPECT_EQ(CTestThing::Live(), 1);
}

// Threads share one object and take and drop references through queries; the count must come
// back to exactly the creator's reference, so the object is freed once, by the last Release.
TEST_F(ComObjectTest, CountsStayExactUnderConcurrentUse) {
  CComPtr<CTestThing> thing = plat::MakeComObject<CTestThing>();
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each closure holds a smart pointer of its own, copied on the main thread, so the object
    // cannot vanish while a thread still uses it. A round makes two queries and drops both
    // results, which gives 4 * 2000 * 2 = 16000 references taken and returned this way.
    threads.emplace_back([shared = CComPtr<CTestThing>(thing), &start] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        CComPtr<ITestOther> other;
        if (shared.QueryInterface(&other) != S_OK) return;
        CComPtr<ITestBase> base;
        if (other.QueryInterface(&base) != S_OK) return;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The count can be read only from what AddRef and Release return. 2 here means the threads left
  // just the reference held by thing.
  EXPECT_EQ(thing->AddRef(), 2u);
  EXPECT_EQ(thing->Release(), 1u);
  // The dot calls the smart pointer's own Release, which drops its reference and empties it, while
  // the arrow above calls the object's.
  thing.Release();
  EXPECT_EQ(CTestThing::Live(), 0);
}

}  // namespace
