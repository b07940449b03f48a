/*
 * Checks what the settings readers return for values stored with different types and sizes. Store
 * puts the raw values into the registry, then a table of cases selects a product key with
 * SetProductKey and compares both readers with the expected value or the caller's fallback. The
 * selected key outlives a single read, so it is set again for each case and put back to empty at
 * the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RegTestSupport.h"
#include "platform/reg/ProductSettings.h"
#include "platform/reg/WinReg.h"

namespace regtest {
namespace {

using ProductSettingsTest = RegistryTest;

constexpr const char* kKey = "Software\\Maker\\Product";

// The size is stored as given, so the caller decides whether the terminating NUL goes in:
// sizeof("help.example") counts it, the 3 for "abc" does not.
void Store(const char* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\Product\\Settings", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(ProductSettingsTest, ValuesAreReadUnderTheGivenKeyAndOnlyWithTheirOwnType) {
  const DWORD seven = 7;
  const WORD shortNumber = 9;
  Store("Number", REG_DWORD, &seven, sizeof(seven));
  Store("Short", REG_BINARY, &shortNumber, sizeof(shortNumber));
  Store("Host", REG_SZ, "help.example", sizeof("help.example"));
  Store("Unterminated", REG_SZ, "abc", 3);
  Store("Empty", REG_SZ, "", 1);

  struct Case {
    const char* key;
    const char* name;
    std::optional<DWORD> number;  // expected of ReadDwordSetting(name, 1234); nullopt: the fallback
    std::optional<std::string> text;  // expected of ReadTextSetting(name, "fallback")
  };
  const Case cases[] = {
      {kKey, "Number", 7, std::nullopt},
      {kKey, "Short", std::nullopt, std::nullopt},
      {kKey, "Host", std::nullopt, "help.example"},
      {kKey, "Unterminated", std::nullopt, "abc"},
      {kKey, "Empty", std::nullopt, ""},
      {kKey, "Missing", std::nullopt, std::nullopt},
      // No key given, or another product's: nothing of this one is read.
      {"", "Number", std::nullopt, std::nullopt},
      {"Software\\Other\\Product", "Host", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    plat::SetProductKey(c.key);
    // Both readers are asked for each name. Number gives 7 as a number but "fallback" as text, and
    // Short, two bytes of REG_BINARY, gives 1234 and "fallback".
    EXPECT_EQ(plat::ReadDwordSetting(c.name, 1234), c.number.value_or(1234)) << c.key << " " << c.name;
    EXPECT_EQ(plat::ReadTextSetting(c.name, "fallback"), c.text.value_or("fallback")) << c.key << " " << c.name;
  }
  plat::SetProductKey("");
}

}  // namespace
}  // namespace regtest
