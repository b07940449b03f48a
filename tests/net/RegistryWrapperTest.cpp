/*
 * Checks the registry wrapper against a test key under HKEY_CURRENT_USER: its results, what it
 * leaves in the caller's outputs and the bytes it stores. The fixture creates the key before each
 * test body, and each test then opens it through a wrapper of its own. Values the wrapper should
 * refuse or read with care are planted through the raw API. For objects and window placements the
 * raw API also reads back what the wrapper wrote, so the stored layout is checked apart from the
 * round trip.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/CRegistry.h"
#include "platform/os/CArchive.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

constexpr const char* kTestKey = "Software\\JOV\\JOVPlayer1\\WrapperTest";

class CRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The result goes unchecked, since the key need not exist yet.
    RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
    CRegistry creator(HKEY_CURRENT_USER);
    ASSERT_TRUE(creator.Create(HKEY_CURRENT_USER, kTestKey, REG_OPTION_NON_VOLATILE));
  }
  void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kTestKey); }

  // Stores raw bytes under the test key, the way another writer might have left them.
  static void SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_ALL_ACCESS, &key));
    // The size is stored as given, so the caller decides whether a string's terminator is
    // included: "1" with 2 has it, "abcdef" with 6 does not.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
  }
};

TEST_F(CRegistryTest, StringAndDwordRoundTrip) {
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  EXPECT_TRUE(reg.WriteString("ProxyServer", "proxy.example:8080"));
  DWORD enable = 1;
  EXPECT_TRUE(reg.WriteDWORD("ProxyEnable", &enable));

  CString text;
  DWORD number = 0;
  // Value names match without regard to case, so the name written as ProxyServer is found.
  EXPECT_TRUE(reg.ReadString("PROXYSERVER", text));
  EXPECT_EQ("proxy.example:8080", text.str());
  EXPECT_TRUE(reg.ReadDWORD("ProxyEnable", &number));
  EXPECT_EQ(1u, number);
  EXPECT_TRUE(reg.ValueExists("ProxyEnable"));
  EXPECT_TRUE(reg.DeleteValue("ProxyEnable"));
  EXPECT_FALSE(reg.ValueExists("ProxyEnable"));
  EXPECT_FALSE(reg.DeleteValue("ProxyEnable"));
}

TEST_F(CRegistryTest, ReadsRefuseOtherTypesAndKeepTheirOutputs) {
  // Nine bytes: the eight characters and the terminator. Only the type differs from what
  // ReadString accepts.
  SetRaw("Expand", REG_EXPAND_SZ, "%TEMP%\\x", 9);
  // Little-endian order, so these bytes read as a DWORD give 0x12345678.
  const BYTE four[4] = {0x78, 0x56, 0x34, 0x12};
  SetRaw("Binary", REG_BINARY, four, sizeof four);

  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  CString text("untouched");
  EXPECT_FALSE(reg.ReadString("Expand", text));
  EXPECT_EQ("untouched", text.str());
  EXPECT_FALSE(reg.ReadString("Missing", text));
  EXPECT_EQ("untouched", text.str());

  DWORD number = 0;
  // A failed read may still have changed the number, so callers must go by the result. Only a
  // missing value leaves it alone, as the 7 below shows.
  EXPECT_FALSE(reg.ReadDWORD("Binary", &number));
  EXPECT_EQ(0x12345678u, number);  // the bytes were read all the same
  number = 7;
  EXPECT_FALSE(reg.ReadDWORD("Missing", &number));
  EXPECT_EQ(7u, number);
}

TEST_F(CRegistryTest, StringWithoutTerminatorIsReadWithinItsBytes) {
  SetRaw("Raw", REG_SZ, "abcdef", 6);
  SetRaw("Empty", REG_SZ, "", 0);
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  CString text;
  EXPECT_TRUE(reg.ReadString("Raw", text));
  EXPECT_EQ("abcdef", text.str());
  // The text still holds "abcdef" here, so a value of zero bytes has to replace it and still count
  // as a success.
  EXPECT_TRUE(reg.ReadString("Empty", text));
  EXPECT_EQ("", text.str());
}

TEST_F(CRegistryTest, EnumKeysOfMissingEmptyAndFilledKeys) {
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  CStringArray names;
  // This entry tells the two outcomes apart: a failed enumeration keeps the array, a successful
  // one clears it even when there are no subkeys to add.
  names.Add("kept");
  EXPECT_FALSE(reg.EnumKeys("NoSuchKey", names));
  ASSERT_EQ(1, names.GetSize());
  EXPECT_EQ("kept", names[0].str());

  EXPECT_TRUE(reg.EnumKeys("", names));
  EXPECT_EQ(0, names.GetSize());

  CRegistry creator(HKEY_CURRENT_USER);
  for (const char* sub : {"Alpha", "Beta"})
    ASSERT_TRUE(creator.Create(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\" + sub).c_str(), 0));
  EXPECT_TRUE(reg.EnumKeys("", names));
  ASSERT_EQ(2, names.GetSize());
  // Each sum counts the matches, so both names must appear exactly once, in either order.
  EXPECT_EQ(1, (names[0] == "Alpha") + (names[1] == "Alpha"));
  EXPECT_EQ(1, (names[0] == "Beta") + (names[1] == "Beta"));
}

TEST_F(CRegistryTest, EnumStopsAtANameLongerThanItsBuffer) {
  const std::string longName(250, 'n');
  SetRaw("a", REG_SZ, "1", 2);
  SetRaw(longName.c_str(), REG_SZ, "2", 2);
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  CStringArray names;
  EXPECT_FALSE(reg.EnumValues(names));
  // The short name may be listed before or after the long one, so the array may hold "a" or
  // nothing; the long name must not show up, even cut off.
  for (int i = 0; i < names.GetSize(); ++i) EXPECT_EQ("a", names[i].str());
}

TEST_F(CRegistryTest, OpenBelowTheCurrentKeyAndReopen) {
  CRegistry creator(HKEY_CURRENT_USER);
  ASSERT_TRUE(creator.Create(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Inner").c_str(), 0));
  DWORD marker = 42;
  ASSERT_TRUE(creator.WriteDWORD("Marker", &marker));

  CRegistry reg(HKEY_CURRENT_USER);
  // Open with one argument goes down from the key the wrapper currently has: first from
  // HKEY_CURRENT_USER, then from the test key, again ignoring case.
  ASSERT_TRUE(reg.Open(kTestKey));
  ASSERT_TRUE(reg.Open("inner"));
  DWORD read = 0;
  EXPECT_TRUE(reg.ReadDWORD("Marker", &read));
  EXPECT_EQ(42u, read);
  EXPECT_FALSE(reg.Open("NotThere"));
  // The failed Open does not fall back to the key opened before it: Marker, readable a moment ago,
  // can no longer be read.
  EXPECT_FALSE(reg.ReadDWORD("Marker", &read));
  EXPECT_TRUE(reg.DeleteKey(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Inner").c_str()));
  EXPECT_FALSE(reg.OpenKey(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Inner").c_str()));
}

// The archive stores no field names, so both branches must keep the same order of fields.
class Settings : public CObject {
 public:
  LONG m_nVolume = 0;
  CString m_strName;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_nVolume << m_strName;
    else
      ar >> m_nVolume >> m_strName;
  }
};

TEST_F(CRegistryTest, ObjectsSerialiseIntoOneBinaryValue) {
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  Settings saved;
  saved.m_nVolume = -75;
  // More than 254 characters, so the archive writes the length in its longer form: 0xFF and then
  // two bytes, three in all.
  saved.m_strName = std::string(300, 'z').c_str();
  ASSERT_TRUE(reg.WriteObject("Settings", &saved));

  DWORD type = 0, size = 0;
  ASSERT_TRUE(reg.ValueExists("Settings"));
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key));
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Settings", nullptr, &type, nullptr, &size));
  RegCloseKey(key);
  EXPECT_EQ(REG_BINARY, type);
  EXPECT_EQ(4u + 3u + 300u, size);  // the LONG, the 0xFF-prefixed length, the characters

  Settings loaded;
  ASSERT_TRUE(reg.ReadObject("Settings", &loaded));
  EXPECT_EQ(-75, loaded.m_nVolume);
  EXPECT_EQ(saved.m_strName, loaded.m_strName);

  // Two bytes cannot fill the four-byte LONG that Serialize reads first, so loading has to fail.
  SetRaw("Short", REG_BINARY, "\x01\x02", 2);
  EXPECT_FALSE(reg.ReadObject("Short", &loaded));
  EXPECT_TRUE(reg.WriteString("Text", "x"));
  EXPECT_FALSE(reg.ReadObject("Text", &loaded));
}

// A top-level window of the layer, for the placement pair.
class PlacedWindow {
 public:
  PlacedWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "PlacementTestWindow";
    // A second window in the same process finds the class already registered; that failure is
    // ignored and the first registration serves.
    RegisterClassA(&windowClass);
    m_wnd.Attach(CreateWindowExA(0, "PlacementTestWindow", "placed", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                 40, 30, 200, 120, nullptr, nullptr, nullptr, nullptr));
  }
  // Detaching first leaves m_wnd without a handle when its own destructor runs.
  ~PlacedWindow() { DestroyWindow(m_wnd.Detach()); }
  CWnd* operator->() { return &m_wnd; }
  CWnd* get() { return &m_wnd; }

 private:
  CWnd m_wnd;
};

TEST_F(CRegistryTest, WindowPlacementIsFortyBytesAndComesBack) {
  PlacedWindow window;
  ASSERT_NE(nullptr, window->GetSafeHwnd());
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  ASSERT_TRUE(reg.WriteWindowPlacement("Placement", window.get()));

  BYTE stored[64] = {};
  DWORD type = 0, size = sizeof stored;
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key));
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Placement", nullptr, &type, stored, &size));
  RegCloseKey(key);
  EXPECT_EQ(REG_BINARY, type);
  ASSERT_EQ(40u, size);
  // Ten four-byte fields: the flags, the show command, two points for the minimized and maximized
  // positions, and the rectangle from index 6. The structure's leading length member is not
  // stored, hence 40 bytes and not 44.
  LONG fields[10];
  std::memcpy(fields, stored, sizeof fields);
  EXPECT_EQ(SW_SHOWNORMAL, fields[1]);
  EXPECT_EQ(40, fields[6]);  // the normal rectangle: left, top, right, bottom
  EXPECT_EQ(30, fields[7]);
  EXPECT_EQ(240, fields[8]);
  EXPECT_EQ(150, fields[9]);

  // Moves and resizes the window, so only a real restore can bring back the first rectangle.
  window->MoveWindow(300, 200, 50, 60);
  ASSERT_TRUE(reg.ReadWindowPlacement("Placement", window.get()));
  CRect rect;
  window->GetWindowRect(&rect);
  EXPECT_EQ(CRect(40, 30, 240, 150), rect);
  ASSERT_TRUE(reg.WriteWindowPlacement("Again", window.get()));
  BYTE again[64] = {};
  // The earlier query set size to 40; it must state the buffer's capacity again before the next
  // one.
  size = sizeof again;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key));
  ASSERT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Again", nullptr, &type, again, &size));
  RegCloseKey(key);
  EXPECT_EQ(0, std::memcmp(stored, again, 40));
}

TEST_F(CRegistryTest, ShortOrForeignPlacementValuesLeaveTheWindowAlone) {
  PlacedWindow window;
  // The explicit size is needed because the data begins with zero bytes; eight bytes fall short of
  // the forty a placement takes.
  SetRaw("Short", REG_BINARY, "\x00\x00\x00\x00\x01\x00\x00\x00", 8);
  SetRaw("Text", REG_SZ, "placement", 10);
  CRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.Open(HKEY_CURRENT_USER, kTestKey));
  EXPECT_FALSE(reg.ReadWindowPlacement("Short", window.get()));
  EXPECT_FALSE(reg.ReadWindowPlacement("Text", window.get()));
  EXPECT_FALSE(reg.ReadWindowPlacement("Missing", window.get()));
  CRect rect;
  window->GetWindowRect(&rect);
  EXPECT_EQ(CRect(40, 30, 240, 150), rect);
}

}  // namespace
