/*
 * Checks the text form of GUIDs in both directions and their comparison. Printing and parsing are
 * checked against one table of pairs, then parsing is tried with other letter cases and with
 * malformed texts. The project's ParseGuid is held to the same inputs as the COM-style
 * CLSIDFromString and IIDFromString, which refuse the same texts but with different error codes.
 * Outputs are filled with a marker value first, so a test can tell a result that was written from
 * one left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/ClassFactory.h"
#include "platform/com/Guid.h"

namespace {

constexpr GUID kSample = {
    0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// Differs from each GUID the parsers are expected to produce, so finding it afterwards means that
// nothing was written.
constexpr GUID kMarker = {0xDEADBEEF, 0x1111, 0x2222, {3, 3, 3, 3, 3, 3, 3, 3}};

struct TextCase {
  GUID guid;
  const char* text;
};

// The last row is full of zero digits to show that fields are padded: 0x00E0 prints as 00E0 and
// the byte 0x02 as 02. The fourth group is the first two bytes of Data4, and the last group is the
// other six.
const TextCase kTextCases[] = {
    {GUID_NULL, "{00000000-0000-0000-0000-000000000000}"},
    {IID_IUnknown, "{00000000-0000-0000-C000-000000000046}"},
    {IID_IClassFactory, "{00000001-0000-0000-C000-000000000046}"},
    {kSample, "{01234567-89AB-CDEF-0123-456789ABCDEF}"},
    {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
     "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
    {{0x0A0B0C0D, 0x00E0, 0x0F00, {0x10, 0x02, 0x30, 0x04, 0x50, 0x06, 0x70, 0x08}},
     "{0A0B0C0D-00E0-0F00-1002-300450067008}"},
};

TEST(GuidText, PrintsUpperCaseAndParsesBack) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(plat::GuidToString(c.guid), c.text);
    GUID parsed = kMarker;
    ASSERT_TRUE(plat::ParseGuid(c.text, parsed));
    EXPECT_EQ(parsed, c.guid);
  }
}

TEST(GuidText, FieldsLandInThePlatformsByteOrder) {
  GUID parsed{};
  ASSERT_TRUE(plat::ParseGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}", parsed));
  // The first three groups are read as numbers and the last two as bytes in the order written, so
  // 0123 in the fourth group becomes 0x01 followed by 0x23.
  EXPECT_EQ(parsed.Data1, 0x01234567u);
  EXPECT_EQ(parsed.Data2, 0x89ABu);
  EXPECT_EQ(parsed.Data3, 0xCDEFu);
  const BYTE expected[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(std::memcmp(parsed.Data4, expected, 8), 0);
}

TEST(GuidText, AcceptsLowerAndMixedCaseHex) {
  for (const char* text :
       {"{01234567-89ab-cdef-0123-456789abcdef}", "{01234567-89aB-CdEf-0123-456789AbCdEf}"}) {
    SCOPED_TRACE(text);
    GUID parsed{};
    ASSERT_TRUE(plat::ParseGuid(text, parsed));
    EXPECT_EQ(parsed, kSample);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(text, &clsid), S_OK);
    EXPECT_EQ(clsid, kSample);
  }
}

// Every malformed text is refused by all three parsers, and the output keeps its old value.
TEST(GuidText, RefusesEveryOtherForm) {
  // The length is given because construction from a plain literal would stop at the NUL. At 38
  // characters it is as long as a valid text, so a length check alone would let it through; the
  // parsers that take c_str() see only the first 36.
  const std::string kEmbeddedNul("{01234567-89AB-CDEF-0123-456789ABCDE\0}", 38);
  // Several rows, such as the shifted groups, the sign and the wrong separator, also have the
  // right length of 38, so each position has to be checked for a dash or a hex digit.
  const std::string kMalformed[] = {
      "",
      "{}",
      "01234567-89AB-CDEF-0123-456789ABCDEF",     // no braces
      "{01234567-89AB-CDEF-0123-456789ABCDEF",    // no closing brace
      "01234567-89AB-CDEF-0123-456789ABCDEF}",    // no opening brace
      "(01234567-89AB-CDEF-0123-456789ABCDEF)",   // wrong brackets
      "{01234567-89AB-CDEF-0123-456789ABCDEF}x",  // trailing text
      " {01234567-89AB-CDEF-0123-456789ABCDEF}",  // leading space
      "{01234567-89AB-CDEF-0123-456789ABCDE}",    // short last group
      "{0123456-89AB-CDEF-0123-456789ABCDEF0}",   // groups shifted
      "{01234567-89AB-CDEF-0123456789ABCDEF}",    // missing dash
      "{01234567-89AB-CDEF-0123-456789ABCDEG}",   // bad hex digit
      "{0x234567-89AB-CDEF-0123-456789ABCDEF}",   // prefix inside a group
      "{+1234567-89AB-CDEF-0123-456789ABCDEF}",   // sign
      "{ 1234567-89AB-CDEF-0123-456789ABCDEF}",   // blank
      "{01234567_89AB-CDEF-0123-456789ABCDEF}",   // wrong separator
      "{0123456789ABCDEF0123456789ABCDEF}",       // no dashes at all
      kEmbeddedNul,
  };
  for (const std::string& text : kMalformed) {
    SCOPED_TRACE("\"" + text + "\"");
    GUID guid = kMarker;
    EXPECT_FALSE(plat::ParseGuid(text, guid));
    EXPECT_EQ(guid, kMarker);
    // The same text gives CO_E_CLASSSTRING from the class parser and E_INVALIDARG from the
    // interface parser. guid is not reset between the calls, as each must leave the marker in
    // place.
    EXPECT_EQ(CLSIDFromString(text.c_str(), &guid), CO_E_CLASSSTRING);
    EXPECT_EQ(guid, kMarker);
    EXPECT_EQ(IIDFromString(text.c_str(), &guid), E_INVALIDARG);
    EXPECT_EQ(guid, kMarker);
  }
}

TEST(GuidText, NullStringIsTheNullGuidAndNullOutputIsRefused) {
  CLSID clsid = kMarker;
  // A null text is not an error: it succeeds and overwrites the marker with the null GUID.
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_NULL);
  IID iid = kMarker;
  EXPECT_EQ(IIDFromString(nullptr, &iid), S_OK);
  EXPECT_EQ(iid, IID_NULL);
  EXPECT_EQ(CLSIDFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}", nullptr), E_INVALIDARG);
  EXPECT_EQ(IIDFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}", nullptr), E_INVALIDARG);
}

TEST(GuidText, StringFromGuid2WritesOnlyWhenTheBufferHoldsTheNul) {
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  // The text is 38 characters and its NUL makes 39, so a size of 38 is one short: the call returns
  // 0 and leaves the first byte as it was. With 39 it fits exactly, the return value counts the
  // NUL, and the byte at index 39 stays untouched.
  EXPECT_EQ(StringFromGUID2A(kSample, buffer, 38), 0);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(StringFromGUID2A(kSample, nullptr, 64), 0);
  EXPECT_EQ(StringFromGUID2A(kSample, buffer, 39), 39);
  EXPECT_STREQ(buffer, "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  EXPECT_EQ(buffer[39], '#');
}

TEST(GuidCompare, EveryFieldTakesPart) {
  // These are checked while compiling, so the comparisons have to remain usable in constant
  // expressions.
  static_assert(IsEqualGUID(IID_IUnknown, IID_IUnknown));
  static_assert(!IsEqualIID(IID_IUnknown, IID_IClassFactory));
  static_assert(IsEqualCLSID(CLSID_NULL, GUID_NULL) && IID_NULL == GUID_NULL);
  // Each copy differs from the sample by one bit in a different field, including the top bit of
  // Data1 and the last byte of Data4, so a comparison that skipped a field or stopped early would
  // call one of them equal.
  GUID variants[4] = {kSample, kSample, kSample, kSample};
  variants[0].Data1 ^= 0x80000000u;
  variants[1].Data2 ^= 1;
  variants[2].Data3 ^= 0x100;
  variants[3].Data4[7] ^= 1;
  for (const GUID& other : variants) {
    SCOPED_TRACE(plat::GuidToString(other));
    EXPECT_TRUE(other != kSample);
    EXPECT_FALSE(IsEqualGUID(other, kSample));
  }
  GUID copy = kSample;
  EXPECT_TRUE(copy == kSample);
}

}  // namespace
