// BSTRs and the conversions between automation's value types, as a table of cases.
#include <gtest/gtest.h>

#include <cstring>

#include "automation/AutomationTestSupport.h"
#include "platform/com/AutomationErrors.h"
#include "platform/com/VariantConvert.h"

namespace {

using autotest::Describe;

TEST(BstrTest, KeepsItsByteLengthAndEmbeddedNulsAndTreatsNullAsEmpty) {
  // The length is passed because the second byte is a NUL, where a plain string scan would stop
  // after one byte. The five bytes are a, NUL, b and the pair C3 A9.
  BSTR text = SysAllocStringLen("a\0b\xC3\xA9", 5);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 5u);
  // Six bytes are compared: the five asked for and the literal's own closing NUL, which must match
  // the one stored after the text.
  EXPECT_EQ(std::memcmp(text, "a\0b\xC3\xA9", 6), 0) << "the text is NUL-terminated after its bytes";
  // The address is passed because the call may put a different block in text; from here on only
  // the new pointer may be read and freed.
  EXPECT_TRUE(SysReAllocString(&text, "longer text"));
  EXPECT_STREQ(text, "longer text");
  EXPECT_EQ(SysStringLen(text), 11u);
  SysFreeString(text);
  // A null BSTR stands for an empty string: its length is 0, copying a null gives null again, and
  // freeing it is allowed.
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
}

TEST(VariantTest, CopiesOwnTheirTextAndClearingEmpties) {
  CComVariant original("page");
  CComVariant copy(original);
  ASSERT_EQ(copy.vt, VT_BSTR);
  // The pointers must differ. If both variants shared one block, the Clear below would free the
  // text that copy is still read for afterwards.
  EXPECT_NE(copy.bstrVal, original.bstrVal);
  EXPECT_STREQ(copy.bstrVal, "page");
  original.Clear();
  EXPECT_EQ(original.vt, VT_EMPTY);
  EXPECT_STREQ(copy.bstrVal, "page");

  // A plain VARIANT has no destructor, so nothing tries to clear it a second time with the type it
  // is given here.
  VARIANT unknownType;
  VariantInit(&unknownType);
  unknownType.vt = 0x4000;
  EXPECT_EQ(VariantClear(&unknownType), DISP_E_BADVARTYPE);
}

// One row of the table. value is null just in the rows that expect a failure, and the loop takes
// that null to mean the target must be unchanged.
struct ConversionCase {
  CComVariant source;
  VARTYPE target;
  HRESULT expected;
  const char* value;  // Describe of the result when the conversion succeeds
};

// Halves round to the even neighbour, so "2.5" gives 2 and "3.5" gives 4. The target's range is
// checked: 40000 is above 32767 and 3e10 above 2147483647, so both overflow instead of wrapping.
// True is held as -1, which is why it turns into -1 as a number and as text.
TEST(VariantTest, ConvertsAsAutomationDoesAndRefusesWhatDoesNotConvert) {
  const ConversionCase cases[] = {
      // Numeric text to numbers, with spaces, signs, fractions, exponents and hex.
      {CComVariant("42"), VT_I4, S_OK, "I4:42"},
      {CComVariant("  -17 "), VT_I4, S_OK, "I4:-17"},
      {CComVariant("2.5"), VT_I4, S_OK, "I4:2"},
      {CComVariant("3.5"), VT_I4, S_OK, "I4:4"},
      {CComVariant("1e3"), VT_I2, S_OK, "I2:1000"},
      {CComVariant("&H1F"), VT_I4, S_OK, "I4:31"},
      {CComVariant("+0.25"), VT_R8, S_OK, "R8:0.25"},
      {CComVariant("-1.5E-2"), VT_R8, S_OK, "R8:-0.015"},
      {CComVariant("abc"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {CComVariant("12abc"), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
      {CComVariant(""), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {CComVariant("inf"), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
      {CComVariant("true"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {CComVariant("40000"), VT_I2, DISP_E_OVERFLOW, nullptr},
      {CComVariant(3e10), VT_I4, DISP_E_OVERFLOW, nullptr},
      // Booleans: words in any case, numbers (non-zero is true), and back as -1.
      {CComVariant("true"), VT_BOOL, S_OK, "BOOL:-1"},
      {CComVariant("FALSE"), VT_BOOL, S_OK, "BOOL:0"},
      {CComVariant(" True "), VT_BOOL, S_OK, "BOOL:-1"},
      {CComVariant("0"), VT_BOOL, S_OK, "BOOL:0"},
      {CComVariant("-3"), VT_BOOL, S_OK, "BOOL:-1"},
      {CComVariant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
      {CComVariant(int32_t{2}), VT_BOOL, S_OK, "BOOL:-1"},
      {CComVariant(0.0), VT_BOOL, S_OK, "BOOL:0"},
      {CComVariant(true), VT_I4, S_OK, "I4:-1"},
      {CComVariant(true), VT_R8, S_OK, "R8:-1"},
      // Numbers and booleans to text.
      {CComVariant(int32_t{-5}), VT_BSTR, S_OK, "BSTR:-5"},
      {CComVariant(int16_t{7}), VT_BSTR, S_OK, "BSTR:7"},
      {CComVariant(0.1), VT_BSTR, S_OK, "BSTR:0.1"},
      {CComVariant(1e20), VT_BSTR, S_OK, "BSTR:1E+20"},
      {CComVariant(true), VT_BSTR, S_OK, "BSTR:-1"},
      // Between numbers; empty is zero, false and "".
      {CComVariant(2.5), VT_I2, S_OK, "I2:2"},
      {CComVariant(int16_t{-9}), VT_R8, S_OK, "R8:-9"},
      {CComVariant(), VT_I4, S_OK, "I4:0"},
      {CComVariant(), VT_BOOL, S_OK, "BOOL:0"},
      {CComVariant(), VT_BSTR, S_OK, "BSTR:"},
      {CComVariant(int32_t{5}), VT_EMPTY, S_OK, "EMPTY"},
      {CComVariant(int32_t{5}), VT_NULL, DISP_E_TYPEMISMATCH, nullptr},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(Describe(c.source) + " to type " + std::to_string(c.target));
    // The target starts with text of its own, so a refused conversion can be seen to leave it
    // alone and a successful one has to replace a string already held.
    CComVariant target("unchanged");
    EXPECT_EQ(VariantChangeType(&target, &c.source, 0, c.target), c.expected);
    EXPECT_EQ(Describe(target), c.value ? c.value : "BSTR:unchanged");
  }
}

TEST(VariantTest, ConvertsInPlaceAndWritesWordsForBooleansWhenAsked) {
  CComVariant value("  12 ");
  // Source and destination are the same variant here, so the text has to be read before the number
  // takes its place.
  EXPECT_EQ(value.ChangeType(VT_I4), S_OK);
  EXPECT_EQ(Describe(value), "I4:12");
  // 12 is not zero, so the value becomes true. The flag below then yields the word True, where the
  // table's conversion without flags gives -1.
  EXPECT_EQ(value.ChangeType(VT_BOOL), S_OK);
  CComVariant text;
  EXPECT_EQ(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(text), "BSTR:True");
  CComVariant refused("x");
  EXPECT_EQ(refused.ChangeType(VT_R8), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Describe(refused), "BSTR:x") << "a failed conversion keeps the value";
}

}  // namespace
