/*
 * Checks how the Reg* calls treat keys: creating, opening, enumerating, counting and deleting
 * them, and what they answer for handles that are bad or whose key is gone. Several tests reach
 * one key by different routes, such as another spelling, another root or a second handle, and
 * expect the same content from each. ScopedKey closes handles at the end of their scope; where a
 * test closes one itself, it holds a raw HKEY or releases the ScopedKey first. Presence is checked
 * by opening and not with CreateKey, which would make the missing key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "RegTestSupport.h"
#include "support/GccFalsePositive.h"

namespace regtest {
namespace {

using KeysTest = RegistryTest;

// The handle starts as a made-up non-null value, so a failed open that leaves it untouched is
// noticed. The error code goes out through result, because the returned pointer is null for any
// failure.
ScopedKey OpenKey(HKEY root, const char* path, LONG* result) {
  HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x5A5A));
  *result = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
  if (*result != ERROR_SUCCESS) {
    EXPECT_EQ(key, nullptr) << "a failed open hands back no handle";
    return nullptr;
  }
  return ScopedKey(key);
}

void ExpectKeyExists(HKEY root, const char* path) {
  LONG result = ERROR_SUCCESS;
  ScopedKey key = OpenKey(root, path, &result);
  EXPECT_EQ(result, ERROR_SUCCESS) << path;
}

// Asks for ERROR_FILE_NOT_FOUND itself, so that a key which cannot be opened for another reason
// does not pass as missing.
void ExpectKeyMissing(HKEY root, const char* path) {
  LONG result = ERROR_SUCCESS;
  ScopedKey key = OpenKey(root, path, &result);
  EXPECT_EQ(result, ERROR_FILE_NOT_FOUND) << path;
}

// Creates one key in mixed case and comes back to it through other spellings. The names contain Ä
// and ä, so a comparison that folds just the ASCII letters would not find the key.
TEST_F(KeysTest, NamesCompareIgnoringCaseAndKeepTheCaseTheyWereCreatedWith) {
  DWORD disposition = 0;
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Jov\\MixedCase\\Ärger", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &created, &disposition),
            ERROR_SUCCESS);
  ScopedKey first(created);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));

  const char* spellings[] = {
      "SOFTWARE\\JOV\\MIXEDCASE\\ÄRGER", "software\\jov\\mixedcase\\ärger",
      "\\Software\\\\Jov\\MixedCase\\Ärger\\",  // empty components are skipped
  };
  for (const char* path : spellings) {
    ExpectKeyExists(HKEY_CURRENT_USER, path);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, &disposition),
              ERROR_SUCCESS);
    ScopedKey again(created);
    // The disposition tells a match from a duplicate: a store that compared names exactly would
    // report a newly created key for the first two spellings.
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY)) << path;
  }
  // Opened in capitals on purpose: the listing must still give "MixedCase", the spelling of the
  // first create, and not one of those used later.
  ScopedKey jov = CreateKey(HKEY_CURRENT_USER, "SOFTWARE\\JOV");
  EXPECT_EQ(SubkeyNames(jov.get()), std::vector<std::string>{"MixedCase"});
  ScopedKey mixed = CreateKey(jov.get(), "mixedcase");
  EXPECT_EQ(SubkeyNames(mixed.get()), std::vector<std::string>{"Ärger"});
}

// HKEY_CLASSES_ROOT and Software\Classes under HKEY_CURRENT_USER are two names for one tree. A
// value or key made on one side must show on the other, and so must a deletion, in both
// directions.
TEST_F(KeysTest, ClassesRootIsCurrentUserSoftwareClassesBothWays) {
  ScopedKey viaClasses = CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{1234}");
  ASSERT_EQ(SetSz(viaClasses.get(), "", "made via HKCR"), ERROR_SUCCESS);
  ScopedKey viaUser = CreateKey(HKEY_CURRENT_USER, "Software\\Classes\\clsid\\{1234}");
  EXPECT_EQ(ReadValue(viaUser.get(), "").data, Sz("made via HKCR"));

  ScopedKey userMade = CreateKey(HKEY_CURRENT_USER, "Software\\Classes\\Jov.Player\\CurVer");
  ExpectKeyExists(HKEY_CLASSES_ROOT, "JOV.PLAYER\\curver");

  // Takes CurVer along with its parent, so userMade refers to a deleted key from here on; nothing
  // but its closing follows.
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes\\Jov.Player"), ERROR_SUCCESS);
  ExpectKeyMissing(HKEY_CLASSES_ROOT, "Jov.Player");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
  ExpectKeyMissing(HKEY_CURRENT_USER, "Software\\Classes\\CLSID");
}

// Deleting Software also removes Classes, the key behind HKEY_CLASSES_ROOT. A query on that root
// must still succeed, must no longer count Kept, and must leave Software\Classes in place again.
TEST_F(KeysTest, ClassesRootComesBackAfterItsKeyWasDeleted) {
  ScopedKey made = CreateKey(HKEY_CLASSES_ROOT, "Kept");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software"), ERROR_SUCCESS);
  // Starts at 99 so that the 0 expected below has to come from the call.
  DWORD subKeys = 99;
  EXPECT_EQ(RegQueryInfoKeyA(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &subKeys, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  ExpectKeyExists(HKEY_CURRENT_USER, "Software\\Classes");
}

TEST_F(KeysTest, LocalMachineIsARootOfItsOwn) {
  ScopedKey machine = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Jov");
  ExpectKeyMissing(HKEY_CURRENT_USER, "Software\\Jov");
  // An empty path gives a handle on the root itself, which is then listed like any other key. Only
  // Software is there, since the fixture's store had nothing else created under this root.
  ScopedKey root = CreateKey(HKEY_LOCAL_MACHINE, "");
  EXPECT_EQ(SubkeyNames(root.get()), std::vector<std::string>{"Software"});
}

// An empty and a null path must act alike. Each gives a handle that differs from base but refers
// to the same key: what is written through one handle is read through another, and closing one
// leaves base usable.
TEST_F(KeysTest, EmptyOrNullSubkeyOpensTheKeyItselfAsANewHandle) {
  ScopedKey base = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Self");
  for (const char* path : {"", static_cast<const char*>(nullptr)}) {
    HKEY same = nullptr;
    ASSERT_EQ(RegOpenKeyExA(base.get(), path, 0, KEY_READ, &same), ERROR_SUCCESS);
    EXPECT_NE(same, base.get());
    ScopedKey second = CreateKey(base.get(), path);
    ASSERT_EQ(SetSz(same, "seen", "x"), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(second.get(), "seen").data, Sz("x"));
    EXPECT_EQ(RegCloseKey(same), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(base.get(), "seen").result, ERROR_SUCCESS)
        << "closing one handle keeps the other";
  }
}

// Passes unusable handles to each of the calls below and expects the same answer from all of them.
// The other arguments are ordinary ones, which leaves the handle as the reason for the refusal.
TEST_F(KeysTest, BadHandlesAnswerInvalidHandle) {
  HKEY closed = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Jov", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &closed, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  // A null handle, one that was closed just before, a number that no call handed out, and
  // 0x80000003, which the Windows headers define as HKEY_USERS and which is not accepted as a root
  // here.
  const HKEY bad[] = {nullptr, closed, reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234)),
                      reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u))};
  for (HKEY key : bad) {
    HKEY out = nullptr;
    DWORD size = 0;
    char name[16];
    DWORD length = sizeof name;
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(key, "x", 0, KEY_READ, &out), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExA(key, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&size), 4),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValueA(key, "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(key, "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &size, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
  }
  // The predefined roots are not closed like other handles: the call reports success, and the open
  // after this loop shows that HKEY_CURRENT_USER still works.
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS) << "closing a root is harmless";
  ExpectKeyExists(HKEY_CURRENT_USER, "Software\\Jov");
}

// The names are created out of order. Ignoring case gives ALPHA, beta, delta, Gamma; comparing
// bytes would put both capitals first and give ALPHA, Gamma, beta, delta.
TEST_F(KeysTest, SubkeysEnumerateInNameOrderIgnoringCase) {
  ScopedKey parent = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Order");
  // The ScopedKey returned by CreateKey is a temporary, so each handle is closed at once while the
  // key stays in the store.
  for (const char* name : {"beta", "Gamma", "ALPHA", "delta"}) CreateKey(parent.get(), name);
  EXPECT_EQ(SubkeyNames(parent.get()),
            (std::vector<std::string>{"ALPHA", "beta", "delta", "Gamma"}));

  char name[8];
  // Filled with a known letter so that even a partial write by the failing call below would show.
  std::fill(std::begin(name), std::end(name), 'z');
  DWORD length = 5;  // "ALPHA" needs 6 with its NUL
  EXPECT_EQ(RegEnumKeyExA(parent.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  EXPECT_EQ(std::string(name, 8), "zzzzzzzz") << "a short buffer is left as it was";
  // Counts the NUL on the way in but not on the way out: 6 is just enough for "ALPHA", and 5 comes
  // back.
  length = 6;
  EXPECT_EQ(RegEnumKeyExA(parent.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(length, 5u);
  EXPECT_STREQ(name, "ALPHA");
  // Four subkeys have the indexes 0 to 3, so index 4 is the first one past the end.
  length = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(parent.get(), 4, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegEnumKeyExA(parent.get(), 0, nullptr, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(KeysTest, QueryInfoKeyCountsAndLongestNames) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Info");
  CreateKey(key.get(), "a");
  CreateKey(key.get(), "longest\\deeper\\not counted here");
  ASSERT_EQ(SetSz(key.get(), "v", "12345"), ERROR_SUCCESS);
  // The temporary from Sz lives until the call has returned, which is as long as its data pointer
  // is needed. Its one byte is the NUL.
  ASSERT_EQ(RegSetValueExA(key.get(), "longer name", 0, REG_BINARY, Sz("").data(), 1),
            ERROR_SUCCESS);

  // maxClass, security and className start with other content, so the zeros and the empty string
  // expected of them must be written by the call.
  DWORD subKeys = 0, maxSubKey = 0, maxClass = 9, values = 0, maxValueName = 0, maxValue = 0;
  DWORD security = 9, classLength = 4;
  char className[4] = "xyz";
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyA(key.get(), className, &classLength, nullptr, &subKeys, &maxSubKey,
                             &maxClass, &values, &maxValueName, &maxValue, &security, &written),
            ERROR_SUCCESS);
  // The direct subkeys are "a" and "longest"; the levels below "longest" do not count. The longest
  // subkey name has 7 characters and the longest value name, "longer name", has 11, both without a
  // NUL. The longest data is "12345" with its NUL, 6 bytes.
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(maxSubKey, 7u);
  EXPECT_EQ(values, 2u);
  EXPECT_EQ(maxValueName, 11u);
  EXPECT_EQ(maxValue, 6u);
  EXPECT_EQ(maxClass, 0u);
  EXPECT_EQ(classLength, 0u);
  EXPECT_STREQ(className, "");
  EXPECT_EQ(security, 0u);
  EXPECT_GT(written.dwHighDateTime, 0u) << "a real time since 1601";

  ScopedKey empty = CreateKey(key.get(), "a");
  ASSERT_EQ(RegQueryInfoKeyA(empty.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                             &values, nullptr, &maxValue, nullptr, nullptr),
            ERROR_SUCCESS);
  // The three variables still held the figures of the parent key, so a sum of 0 shows that the
  // call reset them for a key with no content.
  EXPECT_EQ(subKeys + values + maxValue, 0u);
}

// Deletes a tree three levels deep, named in another case. TreeSibling starts with the same
// letters as Tree, so a deletion that matched paths by their beginning alone would remove it as
// well.
TEST_F(KeysTest, DeleteKeyRemovesTheWholeTreeAndNothingElse) {
  ScopedKey tree = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Tree\\a\\b\\c");
  ASSERT_EQ(SetSz(tree.get(), "deep", "x"), ERROR_SUCCESS);
  CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Tree\\a2");
  ScopedKey sibling = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\TreeSibling");
  ASSERT_EQ(SetSz(sibling.get(), "kept", "y"), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "software\\jov\\TREE"), ERROR_SUCCESS);
  ExpectKeyMissing(HKEY_CURRENT_USER, "Software\\Jov\\Tree");
  EXPECT_EQ(ReadValue(sibling.get(), "kept").data, Sz("y"));
  // The same names come back empty: no value of the old tree survives under them.
  ScopedKey again = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Tree\\a\\b\\c");
  EXPECT_EQ(ReadValue(again.get(), "deep").result, ERROR_FILE_NOT_FOUND);

  // A missing key, a null path and an empty path on a root are three different refusals. The last
  // would mean deleting the root itself, so it answers ERROR_ACCESS_DENIED.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Jov\\Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    EXPECT_EQ(RegDeleteKeyA(root, ""), ERROR_ACCESS_DENIED);
  ExpectKeyExists(HKEY_CURRENT_USER, "Software\\Jov\\TreeSibling");
}

TEST_F(KeysTest, HandleToADeletedKeyAnswersKeyDeleted) {
  ScopedKey doomed = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Doomed");
  ScopedKey child = CreateKey(doomed.get(), "Child");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Jov\\Doomed"), ERROR_SUCCESS);
  // A key of the same name made again is another key; the old handles still see theirs gone.
  ScopedKey reborn = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Doomed\\Child");

  // Doomed was named in the deletion and Child went with its parent; both handles must give the
  // same answer. It differs from ERROR_INVALID_HANDLE because these handles are still open.
  for (HKEY key : {doomed.get(), child.get()}) {
    HKEY out = nullptr;
    DWORD size = 4, value = 1;
    char name[16];
    DWORD length = sizeof name;
    EXPECT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &out), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExA(key, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExA(key, "x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueA(key, "x"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyA(key, ""), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValueA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &size, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
  }
  // Shows that the create and the set tried through the old handles did not end up in the new key
  // that has the same path.
  EXPECT_EQ(SubkeyNames(reborn.get()), std::vector<std::string>{});
  // release() gives up ownership first, so the handle is closed here once and not again by
  // ScopedKey. Closing must succeed although the key is gone.
  EXPECT_EQ(RegCloseKey(doomed.release()), ERROR_SUCCESS);
}

// An empty path deletes the key that the handle refers to, together with its subkey Below. This is
// allowed for an ordinary key, while the same call on a root is refused.
TEST_F(KeysTest, DeletingAKeyThroughItsOwnHandle) {
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\ViaHandle\\Below");
  ScopedKey parent = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\ViaHandle");
  EXPECT_EQ(RegDeleteKeyA(parent.get(), ""), ERROR_SUCCESS);
  ExpectKeyMissing(HKEY_CURRENT_USER, "Software\\Jov\\ViaHandle");
  EXPECT_EQ(ReadValue(key.get(), "").result, ERROR_KEY_DELETED);
}

// g++ 12 at -O3 warns on "literal" + std::string here: a false positive (support/GccFalsePositive.h).
JOV_GCC_FALSE_POSITIVE_BEGIN("-Wrestrict")
TEST_F(KeysTest, ThreadsShareTheStore) {
  // Four threads write 40 values each, 160 in all, and read each one back at once. Every thread
  // has a key of its own, T0 to T3, so a wrong number points to the shared store and not to
  // threads overwriting each other's values.
  constexpr int kThreads = 4;
  constexpr int kValues = 40;
  std::vector<std::thread> threads;
  // One counter per thread, so no lock is needed: no two threads touch the same element. The
  // threads count failures instead of using test macros, and the main thread compares them after
  // the joins.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      std::string path = "Software\\Jov\\Threads\\T" + std::to_string(t);
      HKEY key = nullptr;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        ++failures[t];
        return;
      }
      for (DWORD i = 0; i < kValues; ++i) {
        std::string name = "v" + std::to_string(i);
        DWORD read = 0, size = sizeof read;
        if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4) !=
                ERROR_SUCCESS ||
            RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&read),
                             &size) != ERROR_SUCCESS ||
            read != i)
          ++failures[t];
      }
      RegCloseKey(key);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  ScopedKey all = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Threads");
  EXPECT_EQ(SubkeyNames(all.get()).size(), static_cast<size_t>(kThreads));
}
JOV_GCC_FALSE_POSITIVE_END()

}  // namespace
}  // namespace regtest
