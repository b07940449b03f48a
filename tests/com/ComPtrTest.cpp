/*
 * Checks when CComPtr takes, hands over and gives back references. A CountingObject held by the
 * fixture plays the COM object; the tests wrap its raw pointer and read Refs() after each step.
 * Since it is never deleted, mistakes that would corrupt memory with a real object are only
 * recorded in flags, which TearDown examines once the test's smart pointers are gone.
 */
#include <gtest/gtest.h>

#include <utility>

#include "com/TestObjects.h"
#include "platform/com/ComPtr.h"

namespace {

// Counts its references by hand, lives on the test's stack and never deletes itself, so the
// fixture can check after each test that every reference taken was given back exactly once, and
// that nothing touched the object after its last reference was gone (a real object would have
// been freed by then).
class CountingObject : public comtest::ITestBase {
 public:
  // Answers for two ids only, so a query for ITestOther is a ready failure case. The output is
  // cleared before the id is checked, and a success takes a reference that the caller must
  // release.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != comtest::IID_ITestBase) return E_NOINTERFACE;
    *ppv = static_cast<comtest::ITestBase*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override {
    if (m_dead) m_usedAfterDeath = true;
    return static_cast<ULONG>(++m_refs);
  }
  ULONG Release() override {
    // Once dead, the short circuit skips the decrement, so the count stays at 0 and the extra
    // Release shows up only in the flag. A Release before the first AddRef takes the count to -1
    // and sets the flag too.
    if (m_dead || --m_refs < 0) m_overReleased = true;
    if (m_refs == 0) m_dead = true;
    return static_cast<ULONG>(m_refs);
  }
  int Value() override { return 42; }

  int Refs() const { return m_refs; }
  bool OverReleased() const { return m_overReleased; }
  bool UsedAfterDeath() const { return m_usedAfterDeath; }

 private:
  // Starts at 0, unlike a freshly made object that already has its creator's reference, so the
  // first CComPtr built from Raw() brings it to 1.
  int m_refs = 0;
  bool m_dead = false;
  bool m_overReleased = false;
  bool m_usedAfterDeath = false;
};

class ComPtrTest : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_FALSE(m_object.OverReleased()) << "a reference was released twice";
    EXPECT_FALSE(m_object.UsedAfterDeath()) << "the object was used after its last Release";
    EXPECT_EQ(m_object.Refs(), 0) << "a reference was never released";
  }
  CountingObject m_object;
  comtest::ITestBase* Raw() { return &m_object; }
};

TEST_F(ComPtrTest, CopiesShareAndMovesHandOver) {
  CComPtr<comtest::ITestBase> first(Raw());
  EXPECT_EQ(m_object.Refs(), 1);
  {
    CComPtr<comtest::ITestBase> copy(first);
    EXPECT_EQ(m_object.Refs(), 2);
    CComPtr<comtest::ITestBase> assigned;
    assigned = copy;
    EXPECT_EQ(m_object.Refs(), 3);
    // A move passes the reference along, so the count stays at 3 and the source is empty.
    CComPtr<comtest::ITestBase> moved(std::move(copy));
    EXPECT_FALSE(copy);
    EXPECT_EQ(m_object.Refs(), 3);
    // assigned gives up the reference it had and takes over moved's, so 3 becomes 2: first and
    // assigned.
    assigned = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_EQ(m_object.Refs(), 2);
  }
  EXPECT_EQ(m_object.Refs(), 1);
  EXPECT_EQ(first->Value(), 42);
}

TEST_F(ComPtrTest, AssigningTheSameObjectKeepsItsReference) {
  CComPtr<comtest::ITestBase> ptr(Raw());
  CComPtr<comtest::ITestBase>& alias = ptr;
  // If the old reference were released before the new one was taken, the count would touch 0 here
  // and mark the object dead, and the next AddRef would be caught in TearDown.
  ptr = alias;
  EXPECT_EQ(m_object.Refs(), 1);
  ptr = Raw();
  EXPECT_EQ(m_object.Refs(), 1);
  ptr = std::move(alias);
  EXPECT_EQ(m_object.Refs(), 1);
  ptr = nullptr;
  EXPECT_EQ(m_object.Refs(), 0);
  // The pointer is already empty, so a second Release here would be reported as one too many.
  ptr = nullptr;
}

TEST_F(ComPtrTest, AddressOfReleasesWhatWasHeldForAnOutParameter) {
  CComPtr<comtest::ITestBase> keeper(Raw());
  CComPtr<comtest::ITestBase> ptr(Raw());
  // Taking the address gives back the reference held, from 2 to 1, so that an out parameter cannot
  // overwrite and lose it. keeper holds the object alive meanwhile, and whatever is written
  // through slot belongs to ptr.
  comtest::ITestBase** slot = &ptr;
  EXPECT_EQ(*slot, nullptr);
  EXPECT_EQ(m_object.Refs(), 1);
  ASSERT_EQ(keeper->QueryInterface(comtest::IID_ITestBase, reinterpret_cast<void**>(slot)), S_OK);
  EXPECT_EQ(ptr, Raw());
  EXPECT_EQ(m_object.Refs(), 2);
}

TEST_F(ComPtrTest, AttachAdoptsAndDetachHandsOver) {
  // This is the reference that Attach adopts, which is why the count is still 1 after it. The
  // second AddRef makes it 2, and attaching again gives the earlier one back.
  m_object.AddRef();
  CComPtr<comtest::ITestBase> ptr;
  ptr.Attach(Raw());
  EXPECT_EQ(m_object.Refs(), 1);
  m_object.AddRef();
  ptr.Attach(Raw());  // the earlier reference is given back
  EXPECT_EQ(m_object.Refs(), 1);
  comtest::ITestBase* taken = ptr.Detach();
  EXPECT_FALSE(ptr);
  EXPECT_EQ(m_object.Refs(), 1);
  // Detach emptied ptr without a Release, so the reference now has to be given back by hand.
  taken->Release();
}

TEST_F(ComPtrTest, QueryInterfaceByType) {
  CComPtr<comtest::ITestBase> ptr(Raw());
  CComPtr<IUnknown> unknown;
  ASSERT_EQ(ptr.QueryInterface(&unknown), S_OK);
  EXPECT_EQ(m_object.Refs(), 2);

  // Only a non-null starting value for the output; it is never called through. The failed query
  // must replace it with null.
  comtest::ITestOther* other = reinterpret_cast<comtest::ITestOther*>(&m_object);
  EXPECT_EQ(ptr.QueryInterface(&other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // The type is named because it cannot be deduced from nullptr.
  EXPECT_EQ(ptr.QueryInterface<comtest::ITestOther>(nullptr), E_POINTER);

  CComPtr<comtest::ITestBase> empty;
  comtest::ITestBase* out = Raw();
  EXPECT_EQ(empty.QueryInterface(&out), E_POINTER);
  EXPECT_EQ(out, nullptr);
  // Still only ptr and unknown: none of the failed queries took a reference.
  EXPECT_EQ(m_object.Refs(), 2);
}

}  // namespace
