#pragma once
// Interfaces and a class built on plat::ComObject for the COM tests. CTestThing counts its live
// instances so a test can tell a leak or an early delete; the count is atomic because the
// concurrency tests make and free things from several threads.
#include <atomic>

#include "platform/com/ComObject.h"

namespace comtest {

inline constexpr IID IID_ITestBase = {
    0x1F00A001, 0x2B3C, 0x4D5E, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};
inline constexpr IID IID_ITestDerived = {
    0x1F00A002, 0x2B3C, 0x4D5E, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};
inline constexpr IID IID_ITestOther = {
    0x1F00A003, 0x2B3C, 0x4D5E, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};
inline constexpr IID IID_ITestUnrelated = {
    0x1F00A004, 0x2B3C, 0x4D5E, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};
inline constexpr CLSID CLSID_TestThing = {
    0x1F00B001, 0x2B3C, 0x4D5E, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};

struct ITestBase : IUnknown {
  virtual int Value() = 0;
};
struct ITestDerived : ITestBase {
  virtual int Twice() = 0;
};
struct ITestOther : IUnknown {
  virtual int Other() = 0;
};
struct ITestUnrelated : IUnknown {};

}  // namespace comtest

PLAT_DECLARE_INTERFACE(comtest::ITestBase, comtest::IID_ITestBase, IUnknown);
PLAT_DECLARE_INTERFACE(comtest::ITestDerived, comtest::IID_ITestDerived, comtest::ITestBase);
PLAT_DECLARE_INTERFACE(comtest::ITestOther, comtest::IID_ITestOther, IUnknown);
PLAT_DECLARE_INTERFACE(comtest::ITestUnrelated, comtest::IID_ITestUnrelated, IUnknown);

namespace comtest {

// ITestOther comes second so its part lies at an offset inside the object: a wrong pointer
// adjustment in QueryInterface would call the wrong function or crash.
class CTestThing : public plat::ComObject<ITestDerived, ITestOther> {
 public:
  explicit CTestThing(int value = 7) : m_value(value) { s_live.fetch_add(1); }
  ~CTestThing() override { s_live.fetch_sub(1); }

  int Value() override { return m_value; }
  int Twice() override { return 2 * m_value; }
  int Other() override { return -m_value; }

  static int Live() { return s_live.load(); }

 private:
  int m_value;
  static inline std::atomic<int> s_live{0};
};

}  // namespace comtest
