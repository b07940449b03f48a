// Self-registration of the control library: what DllRegisterServer writes, that doing it twice
// leaves one set of entries, and that DllUnregisterServer removes the classes and the type library
// but leaves the component categories.
#include <gmock/gmock.h>

#include "control/TivanoExports.h"
#include "control/TivanoGuids.h"
#include "module/ModuleTestSupport.h"
#include "platform/com/CatRegister.h"
#include "platform/com/ClassRegistry.h"
#include "support/TestSandbox.h"

namespace {

using moduletest::ClassesTree;
using moduletest::LibraryPath;
using ::testing::UnorderedElementsAreArray;
using ::testing::IsEmpty;

// Key paths below the classes root, used both as arguments to ClassesTree and as prefixes of the
// entries it returns.
const std::string kCtrl = "CLSID\\" + plat::GuidToString(CLSID_JOVPlayer1Ctrl);
const std::string kPage = "CLSID\\" + plat::GuidToString(CLSID_TivanoPropPage);
const std::string kLib = "TypeLib\\" + plat::GuidToString(LIBID_JOVPlayer1);
const std::string kScripting = "Component Categories\\" + plat::GuidToString(CATID_SafeForScripting);
const std::string kInitializing = "Component Categories\\" + plat::GuidToString(CATID_SafeForInitializing);

// An entry is a bare path for a key, path||text for a key's default value and path|name|text for a
// named value. For example, InprocServer32 gives three entries: the key, its ThreadingModel and,
// as default value, the library's path.
std::vector<std::string> ExpectedControl() {
  const std::string path = LibraryPath();
  return {kCtrl,
          kCtrl + "\\Control",
          kCtrl + "\\Implemented Categories",
          kCtrl + "\\Implemented Categories\\" + plat::GuidToString(CATID_SafeForInitializing),
          kCtrl + "\\Implemented Categories\\" + plat::GuidToString(CATID_SafeForScripting),
          kCtrl + "\\InprocServer32",
          kCtrl + "\\InprocServer32|ThreadingModel|Apartment",
          kCtrl + "\\InprocServer32||" + path,
          kCtrl + "\\Insertable",
          kCtrl + "\\MiscStatus",
          kCtrl + "\\MiscStatus\\1",
          kCtrl + "\\MiscStatus\\1||197009",
          kCtrl + "\\MiscStatus||0",
          kCtrl + "\\ProgID",
          kCtrl + "\\ProgID||JOVPlayer1.JOVPlayer1Ctrl.1",
          kCtrl + "\\ToolboxBitmap32",
          kCtrl + "\\ToolboxBitmap32||" + path + ", 1",
          kCtrl + "\\TypeLib",
          kCtrl + "\\TypeLib||" + plat::GuidToString(LIBID_JOVPlayer1),
          kCtrl + "\\Version",
          kCtrl + "\\Version||1.0",
          kCtrl + "||JOVPlayer1 Control"};
}

// The page has a class key too, but without the control's marks: no Control, Insertable, type
// library or category entries, so one of these under it fails the match.
std::vector<std::string> ExpectedPage() {
  return {kPage,
          kPage + "\\InprocServer32",
          kPage + "\\InprocServer32|ThreadingModel|Apartment",
          kPage + "\\InprocServer32||" + LibraryPath(),
          kPage + "\\ProgID",
          kPage + "\\ProgID||TIVANO.TivanoPropPage.1",
          kPage + "||JOVPlayer1 Property Page"};
}

// The linux64 entry holds the path of the library file, while HELPDIR holds only the program
// folder.
std::vector<std::string> ExpectedTypeLib() {
  const std::string folder = jovtest::ProgramDir();
  return {kLib,
          kLib + "\\1.0",
          kLib + "\\1.0\\0",
          kLib + "\\1.0\\0\\linux64",
          kLib + "\\1.0\\0\\linux64||" + LibraryPath(),
          kLib + "\\1.0\\FLAGS",
          kLib + "\\1.0\\FLAGS||0",
          kLib + "\\1.0\\HELPDIR",
          kLib + "\\1.0\\HELPDIR||" + folder,
          kLib + "\\1.0||JOVPlayer1 ActiveX Control module"};
}

// Four entries: the ProgID key with the class's name as default value, and its CLSID subkey
// holding the class id that leads back to the class key.
std::vector<std::string> ProgIdTree(const std::string& progId, const GUID& clsid, const std::string& name) {
  return {progId, progId + "\\CLSID", progId + "\\CLSID||" + plat::GuidToString(clsid), progId + "||" + name};
}

// Each tree has to match entry for entry, in any order, so a leftover or doubled entry fails as
// surely as a missing one. The component categories are not part of this check.
void ExpectRegistered() {
  EXPECT_THAT(ClassesTree(kCtrl), UnorderedElementsAreArray(ExpectedControl()));
  EXPECT_THAT(ClassesTree(kPage), UnorderedElementsAreArray(ExpectedPage()));
  EXPECT_THAT(ClassesTree(kLib), UnorderedElementsAreArray(ExpectedTypeLib()));
  EXPECT_THAT(ClassesTree("JOVPlayer1.JOVPlayer1Ctrl.1"),
              UnorderedElementsAreArray(ProgIdTree("JOVPlayer1.JOVPlayer1Ctrl.1", CLSID_JOVPlayer1Ctrl, "JOVPlayer1 Control")));
  EXPECT_THAT(ClassesTree("TIVANO.TivanoPropPage.1"),
              UnorderedElementsAreArray(ProgIdTree("TIVANO.TivanoPropPage.1", CLSID_TivanoPropPage, "JOVPlayer1 Property Page")));
}

// The same lists serve before and after unregistering, because the categories are to survive it.
const std::vector<std::string> kCategories = {
    kScripting, kScripting + "|409|Controls that are safely scriptable"};
const std::vector<std::string> kInitCategories = {
    kInitializing, kInitializing + "|409|Controls safely initialized"};

// The control's class key itself remains because the category marks are subkeys of it; its values
// and other subkeys have to be gone. The page has no such marks, so its whole tree must be empty.
void ExpectUnregistered() {
  // The control keeps the categories it was marked with, and nothing else.
  EXPECT_THAT(ClassesTree(kCtrl),
              UnorderedElementsAreArray({kCtrl, kCtrl + "\\Implemented Categories",
                                         kCtrl + "\\Implemented Categories\\" + plat::GuidToString(CATID_SafeForScripting),
                                         kCtrl + "\\Implemented Categories\\" +
                                             plat::GuidToString(CATID_SafeForInitializing)}))
      << "only the category marks stay";
  EXPECT_THAT(ClassesTree(kPage), IsEmpty());
  EXPECT_THAT(ClassesTree(kLib), IsEmpty());
  EXPECT_THAT(ClassesTree("JOVPlayer1.JOVPlayer1Ctrl.1"), IsEmpty());
  EXPECT_THAT(ClassesTree("TIVANO.TivanoPropPage.1"), IsEmpty());
  EXPECT_THAT(ClassesTree(kScripting), UnorderedElementsAreArray(kCategories));
  EXPECT_THAT(ClassesTree(kInitializing), UnorderedElementsAreArray(kInitCategories));
}

class RegistrationTest : public moduletest::WatchedTest {
 protected:
  // Unregistering leaves the categories and the control's marks behind, so they are deleted here,
  // together with other classes a test wrote under CLSID. Otherwise they would remain for the next
  // test, and one test expects CLSID to be empty.
  void TearDown() override {
    DllUnregisterServer();
    plat::DeleteClassesTree("Component Categories");
    plat::DeleteClassesTree("CLSID");
  }
};

TEST_F(RegistrationTest, RegisteringTwiceLeavesOneSetAndUnregisteringTwiceKeepsTheCategories) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ExpectRegistered();
  EXPECT_THAT(ClassesTree(kScripting), UnorderedElementsAreArray(kCategories));
  EXPECT_THAT(ClassesTree(kInitializing), UnorderedElementsAreArray(kInitCategories));
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ExpectRegistered();

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  ExpectUnregistered();
  // Nothing is left to remove this time, yet the call still has to succeed.
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  ExpectUnregistered();

  ASSERT_EQ(DllRegisterServer(), S_OK) << "registering again after an unregistration";
  ExpectRegistered();
}

TEST_F(RegistrationTest, ARegistrationReplacesWhatAnEarlierOneLeftBehind) {
  // Stale is not among the expected entries, so the match holds only if registering clears the old
  // class key instead of writing over it.
  ASSERT_TRUE(plat::WriteClassesString(kCtrl + "\\Stale", nullptr, "from an older build"));
  // Here the key is an expected one but its path is old, and the new path has to replace it.
  ASSERT_TRUE(plat::WriteClassesString(kLib + "\\1.0\\0\\linux64", nullptr, "/old/libJOVPlayer1.so"));
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ExpectRegistered();
}

TEST_F(RegistrationTest, UnregisteringLeavesOtherVersionsOfTheTypeLibraryAndOtherClassesAlone) {
  ASSERT_TRUE(plat::WriteClassesString(kLib + "\\2.0", nullptr, "a newer library"));
  ASSERT_TRUE(plat::WriteClassesString("CLSID\\{00000000-0000-0000-0000-000000000001}", nullptr, "other"));
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  // The 1.0 branch is gone, and the type library's key stays because version 2.0 still lives below
  // it.
  EXPECT_THAT(ClassesTree(kLib), UnorderedElementsAreArray({kLib, kLib + "\\2.0", kLib + "\\2.0||a newer library"}));
  EXPECT_EQ(plat::ReadClassesString("CLSID\\{00000000-0000-0000-0000-000000000001}", nullptr), "other");
  // TearDown deletes nothing under TypeLib itself, and unregistering leaves version 2.0, so this
  // test removes its own key.
  plat::DeleteClassesTree(kLib);
}

TEST_F(RegistrationTest, TheSettingsEditorRegistersAndUnregistersTheLibrary) {
  const std::string jovreg = jovtest::ProgramDir() + "/jovreg";
  // The second round repeats the command on a registry already in the wanted state, which must
  // give the same status, output and entries.
  for (int round = 0; round < 2; ++round) {
    const moduletest::ProgramResult registered = moduletest::RunProgram({jovreg, "register", LibraryPath()});
    EXPECT_EQ(registered.status, 0);
    EXPECT_EQ(registered.output, "registered " + LibraryPath() + " (DllRegisterServer: S_OK)\n");
    ExpectRegistered();
  }
  for (int round = 0; round < 2; ++round) {
    const moduletest::ProgramResult unregistered = moduletest::RunProgram({jovreg, "unregister", LibraryPath()});
    EXPECT_EQ(unregistered.status, 0);
    EXPECT_EQ(unregistered.output, "unregistered " + LibraryPath() + " (DllUnregisterServer: S_OK)\n");
    ExpectUnregistered();
  }
}

TEST_F(RegistrationTest, TheSettingsEditorRefusesWhatIsNoComponentLibrary) {
  const std::string jovreg = jovtest::ProgramDir() + "/jovreg";
  const std::string platform = jovtest::ProgramDir() + "/libjovplatform.so";
  // A missing file, a library that is no component library for both commands, and a command
  // without its path; args.back() names the failing case.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{jovreg, "register", jovtest::SandboxDir() + "/missing.so"},
        std::vector<std::string>{jovreg, "register", platform}, std::vector<std::string>{jovreg, "unregister", platform},
        std::vector<std::string>{jovreg, "register"}}) {
    const moduletest::ProgramResult result = moduletest::RunProgram(args);
    EXPECT_EQ(result.status, 1) << args.back();
    EXPECT_EQ(result.output, "") << args.back();
  }
  // No refused command may have left a class key behind.
  EXPECT_THAT(ClassesTree("CLSID"), IsEmpty());
}

}  // namespace
