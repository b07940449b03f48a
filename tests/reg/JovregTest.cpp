#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RegTestSupport.h"
#include "platform/reg/RegistryStore.h"
#include "support/TestSandbox.h"

namespace regtest {
namespace {

using JovregTest = RegistryTest;

ProgramResult Jovreg(std::vector<std::string> args) {
  args.insert(args.begin(), jovtest::ProgramDir() + "/jovreg");
  return RunProgram(args);
}

// The output has to match in full, so leaving out expectedOut asserts that the command prints
// nothing. The child's error text serves as the failure message.
void ExpectSucceeds(const std::vector<std::string>& args, const std::string& expectedOut = "") {
  ProgramResult run = Jovreg(args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expectedOut);
}

// The first element of typeAndValues is the type word and the rest are its values, in command-line
// order.
struct SetCase {
  std::vector<std::string> typeAndValues;
  std::string printed;  // what get NAME prints
  DWORD storedType;
  std::vector<BYTE> stored;  // the bytes in the store
};

// A backup or a move takes the main file alone: after jovreg has ended, it holds every value.
TEST_F(JovregTest, TheFileAloneHoldsWhatEachCommandWrote) {
  plat::CloseRegistryStore();
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\Copy", "first", "sz", "one"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\Copy", "second", "dword", "2"});
  ExpectSucceeds({"delete", "HKCU\\Software\\Jov\\Copy", "first"});
  EXPECT_FALSE(std::filesystem::exists(StorePath() + "-wal"));
  const std::string copy = StorePath() + ".copy";
  std::filesystem::copy_file(StorePath(), copy);
  UseStore(copy);
  ExpectSucceeds({"get", "HKCU\\Software\\Jov\\Copy"}, "second\tdword\t2\n");
}

TEST_F(JovregTest, AStoreThatIsNoFileOfOursIsNamedInTheError) {
  const std::string fifo = StorePath() + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UseStore(fifo);
  const ProgramResult run = Jovreg({"get", "HKCU\\Software"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(fifo + " is not a settings store"), std::string::npos) << run.err;
}

TEST_F(JovregTest, SetThenGetEachType) {
  using namespace std::string_view_literals;
  // The sv literals carry their length, so embedded and closing zeros are kept. A plain C string
  // would end at the first zero, and "one\0two words\0\0" would shrink to "one".
  auto bytes = [](std::string_view text) { return std::vector<BYTE>(text.begin(), text.end()); };
  // Strings are stored with their closing zero, and a multi_sz has one zero after each string plus
  // one for the list. A dword is stored lowest byte first and printed in decimal: 0x1a2B becomes
  // 2B 1A 00 00 and prints as 6699.
  const SetCase cases[] = {
      {{"sz", "hello world"}, "hello world\n", REG_SZ, bytes("hello world\0"sv)},
      {{"sz", ""}, "\n", REG_SZ, bytes("\0"sv)},
      {{"expand_sz", "%HOME%\\clips"},
       "%HOME%\\clips\n",
       REG_EXPAND_SZ,
       bytes("%HOME%\\clips\0"sv)},
      {{"dword", "42"}, "42\n", REG_DWORD, {42, 0, 0, 0}},
      {{"dword", "0xFFFFFFFF"}, "4294967295\n", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
      {{"dword", "0x1a2B"}, "6699\n", REG_DWORD, {0x2B, 0x1A, 0, 0}},
      {{"binary", "01 00 0a ff"}, "01 00 0a ff\n", REG_BINARY, {1, 0, 0x0A, 0xFF}},
      {{"binary", ""}, "\n", REG_BINARY, {}},
      {{"multi_sz", "one", "two words"},
       "one\ntwo words\n",
       REG_MULTI_SZ,
       bytes("one\0two words\0\0"sv)},
  };
  int n = 0;
  for (const SetCase& c : cases) {
    // A fresh name per case keeps a value left by an earlier case from satisfying a later one.
    std::string name = "value" + std::to_string(n++);
    SCOPED_TRACE(name + " " + c.typeAndValues[0]);
    std::vector<std::string> set = {"set", "HKCU\\Software\\Jov\\Tool", name};
    set.insert(set.end(), c.typeAndValues.begin(), c.typeAndValues.end());
    ExpectSucceeds(set);
    // Reading back with the long root name and different letter case shows that both spellings
    // reach the same key.
    ExpectSucceeds({"get", "HKEY_CURRENT_USER\\software\\JOV\\tool", name}, c.printed);

    // The store is also read without the program, because its printout cannot show the type or the
    // closing zeros. CreateKey opens the key if it already exists.
    ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\Tool");
    ValueRead read = ReadValue(key.get(), name.c_str());
    EXPECT_EQ(read.type, c.storedType);
    EXPECT_EQ(read.data, c.stored);
  }
}

TEST_F(JovregTest, ListingsShowSubkeysThenValuesOneALine) {
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\List\\Zed", "x", "sz", "below"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\List\\alpha", "x", "sz", "below"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\List", "", "sz", "the default"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\List", "Count", "dword", "7"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\List", "Names", "multi_sz", "a", "b c"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\List", "Raw", "binary", "de ad"});
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\List");
  // The tool has no word for type 11 and could not set it, so the value is written through the
  // API. Listings show such a type by number and its data as hex bytes.
  ASSERT_EQ(RegSetValueExA(key.get(), "Other", 0, 11, std::vector<BYTE>{1, 2}.data(), 2),
            ERROR_SUCCESS);

  // Values appear in the order they were set, with Raw before Other. A multi_sz has to fit on one
  // line here, so its strings are joined by a backslash and a 0, whereas get with a name prints
  // one string per line.
  const std::string values =
      "(Default)\tsz\tthe default\n"
      "Count\tdword\t7\n"
      "Names\tmulti_sz\ta\\0b c\n"
      "Raw\tbinary\tde ad\n"
      "Other\ttype11\t01 02\n";
  ExpectSucceeds({"get", "HKCU\\Software\\Jov\\List"}, values);
  // Subkeys are sorted without regard to case: Zed was created first and has the smaller character
  // code, yet alpha leads.
  ExpectSucceeds({"enum", "HKCU\\Software\\Jov\\List"}, "alpha\nZed\n" + values);
  // An empty name asks for the default value, which is not the same as giving no name.
  ExpectSucceeds({"get", "HKCU\\Software\\Jov\\List", ""}, "the default\n");
}

TEST_F(JovregTest, ClassesRootNamesTheSameKeys) {
  ExpectSucceeds({"set", "HKCR\\Jov.Tool\\CLSID", "", "sz", "{abc}"});
  ExpectSucceeds({"get", "HKCU\\Software\\Classes\\Jov.Tool\\CLSID", ""}, "{abc}\n");
  // The store starts empty, so the key made above is the whole listing.
  ExpectSucceeds({"enum", "HKEY_CLASSES_ROOT"}, "Jov.Tool\n");
}

TEST_F(JovregTest, DeleteRemovesAValueOrAWholeKey) {
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\Del\\Sub", "a", "sz", "x"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\Del", "b", "sz", "y"});
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\Del", "c", "sz", "z"});
  // The value was set as "b", so deletion ignores case as well.
  ExpectSucceeds({"delete", "HKCU\\Software\\Jov\\Del", "B"});
  ExpectSucceeds({"enum", "HKCU\\Software\\Jov\\Del"}, "Sub\nc\tsz\tz\n");
  ExpectSucceeds({"delete", "HKCU\\Software\\Jov\\Del"});
  EXPECT_EQ(Jovreg({"enum", "HKCU\\Software\\Jov\\Del"}).status, 2);
  // The parent must survive the removal of its child, now with nothing in it.
  ExpectSucceeds({"enum", "HKCU\\Software\\Jov"}, "");
}

TEST_F(JovregTest, MissingKeysAndValuesExitWithTwo) {
  ExpectSucceeds({"set", "HKCU\\Software\\Jov\\Here", "v", "dword", "1"});
  // The key Here exists under HKCU alone, so the HKLM row proves that the roots are separate. The
  // empty name fails because no default value was set.
  const std::vector<std::string> cases[] = {
      {"get", "HKCU\\Software\\Jov\\Nowhere"},
      {"get", "HKCU\\Software\\Jov\\Nowhere", "v"},
      {"get", "HKCU\\Software\\Jov\\Here", "absent"},
      {"get", "HKCU\\Software\\Jov\\Here", ""},
      {"enum", "HKLM\\Software\\Jov\\Here"},
      {"delete", "HKCU\\Software\\Jov\\Nowhere"},
      {"delete", "HKCU\\Software\\Jov\\Here", "absent"},
  };
  for (const std::vector<std::string>& args : cases) {
    ProgramResult run = Jovreg(args);
    EXPECT_EQ(run.status, 2) << args[0] << " " << args[1];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
  }
}

TEST_F(JovregTest, BadCallsExitWithOneAndChangeNothing) {
  const std::string key = "HKCU\\Software\\Jov\\Bad";
  // The dword rows sit just outside the range: 4294967296 and 0x100000000 are both one more than
  // 32 bits can hold. Hex needs whole bytes, so 123 fails. Binary without an argument is an error,
  // though an empty argument is a valid empty value. An empty string inside a multi_sz would read
  // as the end of its list.
  const std::vector<std::string> cases[] = {
      {},
      {"frobnicate", key},
      {"get"},
      {"get", "HKXX\\Software"},
      {"get", "Software\\Jov"},
      {"enum", key, "extra"},
      {"get", key, "a", "extra"},
      {"set", key},
      {"set", key, "n"},
      {"set", key, "n", "sz"},
      {"set", key, "n", "sz", "a", "b"},
      {"set", key, "n", "qword", "1"},
      {"set", key, "n", "dword", "12x"},
      {"set", key, "n", "dword", "-1"},
      {"set", key, "n", "dword", "4294967296"},
      {"set", key, "n", "dword", "0x"},
      {"set", key, "n", "dword", "0x100000000"},
      {"set", key, "n", "binary", "0g"},
      {"set", key, "n", "binary", "123"},
      {"set", key, "n", "binary"},
      {"set", key, "n", "multi_sz", "a", ""},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    // The brackets keep empty arguments visible in a failure message.
    for (const std::string& arg : args) shown += "[" + arg + "]";
    ProgramResult run = Jovreg(args);
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_NE(run.err.find("jovreg: "), std::string::npos) << shown << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << shown << run.err;
  }
  // Status 2 means the key does not exist, so each rejected set must have failed before creating
  // it.
  EXPECT_EQ(Jovreg({"get", key}).status, 2) << "no bad call created the key";
}

TEST_F(JovregTest, DeletingARootIsRefused) {
  ProgramResult run = Jovreg({"delete", "HKCU"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("access denied"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace regtest
