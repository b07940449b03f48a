/*
 * Checks how paths in Windows spelling become real paths on a case-sensitive file system, and how
 * the current directory calls use that. ResolvePath finds the starting folder from a drive letter,
 * a leading separator or the current directory, then matches component by component; an empty
 * result means failure, with the reason in the optional PathError. A drive's folder comes from the
 * registry below the product key, with defaults for C: and Z:. Product key, environment and
 * current directory belong to the whole process, so tests that change them have to put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "os/OsTestSupport.h"
#include "platform/os/DriveMap.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Paths.h"
#include "platform/reg/ProductSettings.h"
#include "platform/reg/WinReg.h"

namespace {

using plat::PathError;
using plat::ResolvePath;

// Works on its own copy and turns a real path into the spelling a Windows program would pass.
std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Reads the variable at each call, so the answer follows a ScopedEnv in force. The variable must
// be set, as a null pointer cannot become a string.
std::string DefaultDriveC() { return std::string(std::getenv("XDG_DATA_HOME")) + "/jov/drive_c"; }

constexpr const char* kProductKey = "Software\\JOV\\JOVPlayer1";

// Writes <product>\Drives\<letter> for the test, giving the layer the product's key first as the
// control's module does, and removes the value again afterwards.
class ScopedDriveValue {
 public:
  ScopedDriveValue(char letter, DWORD type, const void* data, DWORD size) : m_name{letter, '\0'} {
    plat::SetProductKey(kProductKey);
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, plat::ProductSubkey("Drives").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size is in bytes, and for REG_SZ it includes the terminating NUL, which is why the
    // string constructor below passes size() + 1.
    EXPECT_EQ(RegSetValueExA(key, m_name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ScopedDriveValue(char letter, const std::string& folder)
      : ScopedDriveValue(letter, REG_SZ, folder.c_str(), static_cast<DWORD>(folder.size() + 1)) {}
  // Looks the subkey up again under the product key in force at this moment. A test that changes
  // the key must restore it before this runs, or the value stays in the registry.
  ~ScopedDriveValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, plat::ProductSubkey("Drives").c_str(), 0, KEY_ALL_ACCESS, &key) ==
        ERROR_SUCCESS) {
      RegDeleteValueA(key, m_name);
      RegCloseKey(key);
    }
  }

 private:
  // The drive letter and its NUL, since the registry calls take the value name as a C string.
  char m_name[2];
};

class ResolvePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = ostest::FreshFolder();
    // The three spellings of the logo can exist side by side here and test which one wins. The
    // last path is "Ärger/Öl.txt" in UTF-8, for case matching beyond ASCII.
    for (const char* file : {"Media/Clip.MP4", "Pics/LOGO.JPG", "Pics/Logo.jpg", "Pics/logo.jpg",
                             "\xC3\x84rger/\xC3\x96l.txt"})
      ostest::WriteFile(m_root + "/" + file, "x");
  }

  std::string m_root;
};

TEST_F(ResolvePathTest, EachComponentIsFoundIgnoringCaseAndNewOnesKeepTheirCase) {
  struct Case {
    const char* given;
    const char* expected;
  };
  // Repeated separators, "." and a trailing separator drop out, and ".." removes the component
  // before it. A name without a match is kept as given, so a file about to be created gets the
  // caller's spelling.
  const Case cases[] = {
      {"Media\\Clip.MP4", "Media/Clip.MP4"},
      {"MEDIA\\CLIP.MP4", "Media/Clip.MP4"},
      {"media/clip.mp4", "Media/Clip.MP4"},
      // An entry spelt exactly as given wins over its case variants...
      {"Pics\\logo.jpg", "Pics/logo.jpg"},
      {"Pics\\Logo.jpg", "Pics/Logo.jpg"},
      // ...and without one the first variant in byte order is taken, whatever readdir says.
      {"PICS\\LoGo.JpG", "Pics/LOGO.JPG"},
      {"\xC3\xA4RGER\\\xC3\xB6L.TXT", "\xC3\x84rger/\xC3\x96l.txt"},
      {"MEDIA\\NewClip.Mp4", "Media/NewClip.Mp4"},
      // Below a component that does not exist nothing is looked up any more.
      {"MEDIA\\NewDir\\MEDIA\\x.TXT", "Media/NewDir/MEDIA/x.TXT"},
      {"Media\\\\.\\/Clip.MP4\\", "Media/Clip.MP4"},
      {"media\\..\\PICS\\..\\MEDIA\\clip.mp4", "Media/Clip.MP4"},
      // Climbing back above the missing component resumes the lookups.
      {"NewDir\\..\\media", "Media"},
      {"Media\\Clip.MP4\\inside", "Media/Clip.MP4/inside"},
  };
  for (const Case& c : cases) {
    // Starts with an error so that the check below proves success writes None.
    PathError error = PathError::Empty;
    EXPECT_EQ(ResolvePath(Backslashed(m_root) + "\\" + c.given, &error), m_root + "/" + c.expected)
        << c.given;
    EXPECT_EQ(error, PathError::None) << c.given;
  }
}

TEST_F(ResolvePathTest, LeadingSeparatorsStartAtTheRootAndNeverClimbAboveIt) {
  // Two leading separators are no network share here; they mean the root, just like one.
  for (const char* given : {"/", "\\", "//", "\\..\\..", "/./"})
    EXPECT_EQ(ResolvePath(given), "/") << given;
  EXPECT_EQ(ResolvePath(Backslashed(m_root) + "\\MEDIA"), m_root + "/Media");
  // The two ".." have nothing above the root to climb to and vanish, leaving the same path as in
  // the line before.
  EXPECT_EQ(ResolvePath("\\..\\.." + Backslashed(m_root) + "\\MEDIA"), m_root + "/Media");
}

TEST_F(ResolvePathTest, RelativePathsStartAtTheCurrentDirectory) {
  std::string cwd = std::filesystem::current_path().string();
  // Created below the current directory, so its bare name is a valid relative path.
  std::string folder = ostest::FreshFolder(cwd);
  ostest::WriteFile(folder + "/Inner.TXT", "x");
  std::string name = std::filesystem::path(folder).filename().string();
  EXPECT_EQ(ResolvePath(name + "\\inner.txt"), folder + "/Inner.TXT");
  // Goes into the folder, out again and back in, and must end where it began.
  EXPECT_EQ(ResolvePath(".\\" + name + "\\..\\" + name), folder);
  EXPECT_EQ(ResolvePath("."), cwd);
  EXPECT_EQ(ResolvePath(".."), std::filesystem::path(cwd).parent_path().string());
}

TEST_F(ResolvePathTest, DriveCDefaultsToTheDataHomeAndZToTheRoot) {
  std::string folder = ostest::FreshFolder(DefaultDriveC());
  ostest::WriteFile(folder + "/Sub/File.txt", "x");
  std::string name = std::filesystem::path(folder).filename().string();
  EXPECT_EQ(ResolvePath("c:\\" + name + "\\SUB\\FILE.TXT"), folder + "/Sub/File.txt");
  EXPECT_EQ(ResolvePath("C:/" + name + "/sub"), folder + "/Sub");
  EXPECT_EQ(ResolvePath("C:"), DefaultDriveC());
  // ".." stops at the drive's own folder, so a path on C: does not climb out into the data home
  // around it.
  EXPECT_EQ(ResolvePath("C:\\..\\..\\Top"), DefaultDriveC() + "/Top");
  // With no separator after the colon, the path still starts at the drive's folder.
  EXPECT_EQ(ResolvePath("C:Loose.txt"), DefaultDriveC() + "/Loose.txt");
  EXPECT_EQ(ResolvePath("Z:\\"), "/");
  // No entry is spelt LOGO.jpg, so the first variant in byte order is taken. Capitals sort before
  // small letters, which puts LOGO.JPG ahead of Logo.jpg and logo.jpg.
  EXPECT_EQ(ResolvePath("z:" + Backslashed(m_root) + "\\pics\\LOGO.jpg"),
            m_root + "/Pics/LOGO.JPG");
}

// A fresh account has no data home yet: the default drive C comes with the folders programs
// expect on it, so one that makes its own folder below "Program Files" finds the parent there.
// A folder the registry maps C: to is left as it is.
TEST_F(ResolvePathTest, TheDefaultDriveCIsMadeWithItsUsualFoldersOnFirstUse) {
  const std::string dataHome = m_root + "/fresh/data";
  // Points the data home at a folder that does not exist yet, until the test ends.
  ostest::ScopedEnv data("XDG_DATA_HOME", dataHome);
  const std::string drive = dataHome + "/jov/drive_c";
  // The given PROGRAM FILES comes back as "Program Files", which is possible only if the folders
  // are made before the lookup.
  EXPECT_EQ(ResolvePath("C:\\PROGRAM FILES\\jov"), drive + "/Program Files/jov");
  for (const char* folder : {"Program Files", "Windows", "Windows/Temp"})
    EXPECT_TRUE(std::filesystem::is_directory(drive + "/" + folder)) << folder;
  // CreateDirectoryA makes one level only, so this succeeds just because the parent is already
  // there.
  EXPECT_TRUE(CreateDirectoryA("C:\\Program Files\\jov", nullptr));

  // The same test gives the same folder name, so this is m_root again, now emptied. The drive made
  // above is gone from here on, and checks on it have to come earlier.
  const std::string mapped = ostest::FreshFolder();
  ScopedDriveValue c('C', mapped);
  EXPECT_EQ(ResolvePath("C:\\Windows"), mapped + "/Windows");
  // Resolving a path on a mapped drive must not create the usual folders there.
  EXPECT_TRUE(std::filesystem::is_empty(mapped));
}

TEST_F(ResolvePathTest, DriveCFallsBackToHomeWithoutAnAbsoluteDataHome) {
  ostest::ScopedEnv home("HOME", m_root);
  // Unset, empty and relative values all count as no data home, and the path falls back to
  // .local/share below HOME.
  for (std::optional<std::string> dataHome :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("relative/data")}) {
    ostest::ScopedEnv data("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(ResolvePath("C:\\x"), m_root + "/.local/share/jov/drive_c/x");
  }
}

TEST_F(ResolvePathTest, TheRegistryMapsDrivesAndOverridesTheDefaults) {
  {
    ScopedDriveValue d('D', m_root);
    EXPECT_EQ(ResolvePath("D:\\MEDIA\\CLIP.MP4"), m_root + "/Media/Clip.MP4");
    EXPECT_EQ(ResolvePath("d:\\media"), m_root + "/Media");
  }
  {
    // The trailing slashes of the mapping are dropped; otherwise they would show up in
    // DriveFolder's answer.
    ScopedDriveValue c('C', m_root + "//");
    EXPECT_EQ(ResolvePath("C:\\media"), m_root + "/Media");
    // The drive letter is accepted in either case, here too.
    EXPECT_EQ(plat::DriveFolder('c'), m_root);
  }
  // Taking the value away again brings the default back.
  EXPECT_EQ(ResolvePath("C:\\media"), DefaultDriveC() + "/media");
}

TEST_F(ResolvePathTest, DrivesAreReadOnlyUnderTheKeyTheProductGave) {
  ScopedDriveValue d('D', m_root);
  EXPECT_EQ(ResolvePath("D:\\media"), m_root + "/Media");
  // A process whose module gave no key (or another product's) reads no mapping of this one's.
  for (const char* key : {"", "Software\\Other\\Product"}) {
    plat::SetProductKey(key);
    EXPECT_EQ(plat::DriveFolder('D'), std::nullopt) << key;
  }
  // Must happen before d is destroyed, because its destructor finds the value through the current
  // key.
  plat::SetProductKey(kProductKey);
}

TEST_F(ResolvePathTest, PathsThatCannotResolveSayWhy) {
  // The same variable serves all the failures below, each of which has to overwrite it with its
  // own reason.
  PathError error = PathError::None;
  EXPECT_EQ(ResolvePath("Q:\\file.txt", &error), "");
  EXPECT_EQ(error, PathError::UnmappedDrive);
  EXPECT_EQ(ResolvePath("", &error), "");
  EXPECT_EQ(error, PathError::Empty);
  // The length is given explicitly; built from the literal alone, the view would end at the NUL
  // and hold just "a".
  EXPECT_EQ(ResolvePath(std::string_view("a\0b", 3), &error), "");
  EXPECT_EQ(error, PathError::EmbeddedNul);

  // A mapping that is there but unusable unmaps the drive instead of falling back to a guess.
  const DWORD number = 7;
  // The variants are an empty folder, a relative one and a value of the wrong type. C: is used
  // because it has a default that could wrongly step in.
  for (int variant = 0; variant < 3; ++variant) {
    // The optional lets each round pick its constructor and removes the value when the round ends.
    // emplace builds the object in place; the destructor of a copied-in temporary would delete the
    // registry value too early.
    std::optional<ScopedDriveValue> value;
    if (variant == 0) value.emplace('C', "");
    if (variant == 1) value.emplace('C', "relative/folder");
    if (variant == 2) value.emplace('C', REG_DWORD, &number, static_cast<DWORD>(sizeof number));
    EXPECT_EQ(ResolvePath("C:\\x", &error), "") << variant;
    EXPECT_EQ(error, PathError::UnmappedDrive) << variant;
  }
}

TEST(CurrentDirectoryTest, ReportsTheSizeNeededWhenTheBufferIsTooSmall) {
  std::string cwd = std::filesystem::current_path().string();
  auto length = static_cast<DWORD>(cwd.size());
  // When the buffer is too small the result counts the terminating NUL, but on success it does
  // not: for a path of 10 characters, 11 and 10.
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
  // One byte short, as there is no room for the NUL. The fill shows that nothing is written in
  // that case.
  std::string small(length, 'x');
  EXPECT_EQ(GetCurrentDirectoryA(length, small.data()), length + 1);
  EXPECT_EQ(small, std::string(length, 'x'));
  std::string exact(length + 1, 'x');
  EXPECT_EQ(GetCurrentDirectoryA(length + 1, exact.data()), length);
  EXPECT_STREQ(exact.c_str(), cwd.c_str());
}

TEST(CurrentDirectoryTest, ChangesThroughResolvedPaths) {
  // Remembered because the current directory is shared by the whole process and other tests build
  // on it.
  std::string before = std::filesystem::current_path().string();
  std::string folder = ostest::FreshFolder();
  std::filesystem::create_directories(folder + "/Target");
  EXPECT_TRUE(SetCurrentDirectoryA((Backslashed(folder) + "\\TARGET").c_str()));
  EXPECT_EQ(std::filesystem::current_path().string(), folder + "/Target");
  // A failed change leaves the current directory where the successful one put it.
  EXPECT_FALSE(SetCurrentDirectoryA("Missing"));
  EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
  EXPECT_EQ(std::filesystem::current_path().string(), folder + "/Target");
  // The checks above are EXPECTs, which do not end the test, so this line is reached even after
  // one of them fails.
  ASSERT_EQ(chdir(before.c_str()), 0);
}

}  // namespace
