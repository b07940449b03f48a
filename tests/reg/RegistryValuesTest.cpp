/*
 * Covers values: which bytes and types come back, how names are matched, how buffer sizes are
 * negotiated and in which order values are listed. The tests use the RegistryTest fixture and give
 * each test a key of its own. Buffers and outputs are filled with marker values before a call, so
 * the checks can tell a call that wrote nothing from one that wrote the right thing. The rule they
 * come back to is that a size goes in as capacity and comes out as the size of the stored data,
 * also when the buffer was too small.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "RegTestSupport.h"

namespace regtest {
namespace {

using ValuesTest = RegistryTest;

// Takes a string_view so that NULs inside or at the end of the text count as data. A plain literal
// stops at its first NUL: "bare" gives 4 bytes, while "text\0"sv gives 5.
std::vector<BYTE> Bytes(std::string_view text) {
  return std::vector<BYTE>(text.begin(), text.end());
}

// The label is also the name under which the value is stored, so labels must differ from each
// other.
struct TypeCase {
  const char* label;
  DWORD type;
  std::vector<BYTE> data;
};

TEST_F(ValuesTest, EveryTypeRoundTripsItsExactBytes) {
  using namespace std::string_view_literals;
  const TypeCase cases[] = {
      {"sz with its NUL", REG_SZ, Bytes("text\0"sv)},
      {"sz stored without a NUL", REG_SZ, Bytes("bare")},
      {"expand_sz", REG_EXPAND_SZ, Bytes("%HOME%\\clips\0"sv)},
      {"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"binary with zeros", REG_BINARY, {0x00, 0xFF, 0x00, 0x0A}},
      {"empty binary", REG_BINARY, {}},
      {"multi_sz", REG_MULTI_SZ, Bytes("one\0two words\0\0"sv)},
      {"other type kept as bytes", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"utf-8 name data", REG_SZ, Bytes("Größe\0"sv)},
  };
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Types");
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.label);
    DWORD size = static_cast<DWORD>(c.data.size());
    // For the empty binary the size is 0 and the data pointer may be null, which has to be
    // accepted.
    ASSERT_EQ(RegSetValueExA(key.get(), c.label, 0, c.type, c.data.data(), size), ERROR_SUCCESS);

    DWORD type = 0, needed = 0;
    // With a null buffer the call reports type and size and succeeds, although the size passed in
    // is 0.
    EXPECT_EQ(RegQueryValueExA(key.get(), c.label, nullptr, &type, nullptr, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(needed, size) << "the size is that of the bytes as stored";

    // The buffer has 8 spare bytes, but the call is told of exactly size. For the string stored
    // without a NUL this leaves no room for a terminator, so none may be written after it.
    std::vector<BYTE> buffer(size + 8, 0xCC);
    DWORD capacity = size;
    EXPECT_EQ(RegQueryValueExA(key.get(), c.label, nullptr, &type, buffer.data(), &capacity),
              ERROR_SUCCESS);
    EXPECT_EQ(capacity, size);
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + size), c.data);
    EXPECT_EQ(buffer[size], 0xCC) << "nothing written past the size given";

    // An empty value is left out, as no buffer could be shorter and size - 1 would wrap around.
    if (size > 0) {
      std::vector<BYTE> shortBuffer(size, 0xCC);
      DWORD shortSize = size - 1;
      // Cleared so that the check below shows that the type is reported even when the data does
      // not fit.
      type = 0;
      EXPECT_EQ(
          RegQueryValueExA(key.get(), c.label, nullptr, &type, shortBuffer.data(), &shortSize),
          ERROR_MORE_DATA);
      EXPECT_EQ(shortSize, size) << "the size needed";
      EXPECT_EQ(type, c.type);
      EXPECT_EQ(shortBuffer, std::vector<BYTE>(size, 0xCC)) << "a short buffer is left as it was";
    }
  }
}

TEST_F(ValuesTest, AStringStoredWithoutItsNulReadsBackTerminatedWhereThereIsRoom) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Bare");
  ASSERT_EQ(RegSetValueExA(key.get(), "bare", 0, REG_SZ, Bytes("abc").data(), 3), ERROR_SUCCESS);
  char buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 'z');
  DWORD size = sizeof buffer;
  ASSERT_EQ(
      RegQueryValueExA(key.get(), "bare", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
      ERROR_SUCCESS);
  // The size stays at the 3 stored bytes even though a NUL was added behind them; callers cannot
  // tell from it that a terminator was supplied.
  EXPECT_EQ(size, 3u);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(ValuesTest, TheDefaultValueIsTheEmptyName) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Default");
  // Null and the empty string name the same value, so each is written through one spelling and
  // read through the other.
  ASSERT_EQ(SetSz(key.get(), nullptr, "via null"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), "").data, Sz("via null"));
  ASSERT_EQ(SetSz(key.get(), "", "via empty"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), nullptr).data, Sz("via empty"));

  // Filled beforehand, so an empty name has to be written as a NUL and is not just left over.
  char name[4] = "xyz";
  DWORD length = sizeof name;
  ASSERT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(length, 0u);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(RegDeleteValueA(key.get(), nullptr), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), "").result, ERROR_FILE_NOT_FOUND);
}

TEST_F(ValuesTest, ValueNamesIgnoreCaseAndKeepTheirFirstCase) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Case");
  ASSERT_EQ(SetSz(key.get(), "Volume", "first"), ERROR_SUCCESS);
  // Replaces the data of "Volume" but not its name: the read gives "second", and the enumeration
  // at the end still shows the first spelling.
  ASSERT_EQ(SetSz(key.get(), "VOLUME", "second"), ERROR_SUCCESS);
  ASSERT_EQ(SetSz(key.get(), "Écran", "screen"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), "volume").data, Sz("second"));
  // Folding has to reach accented letters too, here É against é.
  EXPECT_EQ(ReadValue(key.get(), "éCRAN").data, Sz("screen"));

  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &values, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u);
  char name[16];
  DWORD length = sizeof name;
  ASSERT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "Volume");
}

TEST_F(ValuesTest, MissingValuesAndBadArguments) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Missing");
  DWORD size = 0, type = 77;
  EXPECT_EQ(RegQueryValueExA(key.get(), "absent", nullptr, &type, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  // Asking without any out-parameter still has to tell a missing value from an existing one.
  EXPECT_EQ(RegQueryValueExA(key.get(), "absent", nullptr, nullptr, nullptr, nullptr),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueA(key.get(), "absent"), ERROR_FILE_NOT_FOUND);

  ASSERT_EQ(SetSz(key.get(), "present", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(key.get(), "present", nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS)
      << "no out-parameter at all only asks whether it exists";
  BYTE data[4];
  // A buffer without a size is refused, because the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExA(key.get(), "present", nullptr, nullptr, data, nullptr),
            ERROR_INVALID_PARAMETER);
  // The reserved argument must be a null pointer; pointing at a zero is refused as well.
  DWORD reserved = 0;
  EXPECT_EQ(RegQueryValueExA(key.get(), "present", &reserved, nullptr, nullptr, &size),
            ERROR_INVALID_PARAMETER);
  // Null data is an error when a length says there are bytes to read, and is fine with length 0,
  // which stores an empty value.
  EXPECT_EQ(RegSetValueExA(key.get(), "null data", 0, REG_BINARY, nullptr, 4),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueExA(key.get(), "no data", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), "no data").data, std::vector<BYTE>{});

  EXPECT_EQ(RegDeleteValueA(key.get(), "PRESENT"), ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(key.get(), "present").result, ERROR_FILE_NOT_FOUND);
}

TEST_F(ValuesTest, ValuesEnumerateInTheOrderTheyWereFirstSet) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Enum");
  for (const char* name : {"zeta", "Alpha", "mid"})
    ASSERT_EQ(SetSz(key.get(), name, name), ERROR_SUCCESS);
  // Overwriting must not move the value to the end, so "zeta" is still expected at index 0.
  ASSERT_EQ(SetSz(key.get(), "zeta", "replaced keeps its place"), ERROR_SUCCESS);

  std::vector<std::string> names;
  // Has no upper limit of its own: the loop ends at ERROR_NO_MORE_ITEMS, and any other failure
  // stops the test. The buffers and sizes are declared inside, so each call gets the full capacity
  // again.
  for (DWORD index = 0;; ++index) {
    char name[16];
    DWORD length = sizeof name, type = 0;
    BYTE data[64];
    DWORD size = sizeof data;
    LONG result = RegEnumValueA(key.get(), index, name, &length, nullptr, &type, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The enumerated data must match what a query by that name returns, which also shows that the
    // name came back terminated and usable.
    EXPECT_EQ(std::vector<BYTE>(data, data + size), ReadValue(key.get(), name).data);
    // The returned length leaves out the NUL, so it is exactly the length of the name.
    names.emplace_back(name, length);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", "mid"}));

  char name[16];
  std::fill(std::begin(name), std::end(name), 'q');
  DWORD length = 4;  // "zeta" needs 5 with its NUL
  EXPECT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  EXPECT_EQ(name[0], 'q');

  BYTE data[4];
  DWORD size = sizeof data, type = 0;
  length = sizeof name;
  // Here the name fits and the data does not: the text needs 24 characters plus the NUL, 25 bytes
  // against 4.
  EXPECT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, &type, data, &size),
            ERROR_MORE_DATA);
  EXPECT_EQ(size, Sz("replaced keeps its place").size()) << "the size needed";
  size = 0;
  length = sizeof name;
  // A size of 0 with a null buffer is a question and not a short buffer, so it succeeds where the
  // call above answered ERROR_MORE_DATA.
  EXPECT_EQ(RegEnumValueA(key.get(), 0, name, &length, nullptr, nullptr, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, Sz("replaced keeps its place").size()) << "without a buffer, just the size";
}

}  // namespace
}  // namespace regtest
