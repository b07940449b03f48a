/*
 * Checks the file behind the registry: where it is created and with which modes, what the calls
 * answer when it is no database or cannot be created, and that values survive a reopen. These
 * tests do not use the RegistryTest fixture, because each picks its own location. The environment
 * has to be set first, then the store is reopened to take it up, and then the Reg* calls run. Each
 * test ends with another reopen, so the next one does not carry on with its connection.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RegTestSupport.h"
#include "platform/reg/RegistryStore.h"
#include "support/TestSandbox.h"

namespace regtest {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test and puts it back afterwards.
class ScopedVariable {
 public:
  // The old value is copied, because setenv or unsetenv may invalidate the pointer from getenv.
  // The name is kept as a pointer and must outlive the object, as a string literal does.
  ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // A variable that did not exist before is removed again; setting it to an empty string would not
  // be the same state.
  ~ScopedVariable() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so
// the result compares directly with a value such as 0600.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct LocationCase {
  const char* label;
  std::optional<std::string> registry;  // relative to a fresh folder
  std::optional<std::string> configHome;
  std::optional<std::string> home;
  std::string expectedFile;
  std::vector<std::string> newFolders;  // the folders the store had to create
};

TEST(StoreFileTest, AFreshStoreIsCreatedWhereTheEnvironmentSaysAndOnlyForItsOwner) {
  // The cases go down in precedence: JOV_REGISTRY wins although the other two are set, then
  // XDG_CONFIG_HOME, then HOME. A relative XDG_CONFIG_HOME counts as not set.
  const LocationCase cases[] = {
      {"JOV_REGISTRY",
       "nested/deeper/reg.db",
       "config",
       "home",
       "nested/deeper/reg.db",
       {"nested", "nested/deeper"}},
      {"XDG_CONFIG_HOME",
       std::nullopt,
       "config",
       "home",
       "config/jov/registry.db",
       {"config", "config/jov"}},
      {"relative XDG_CONFIG_HOME is ignored",
       std::nullopt,
       "!relative",
       "home",
       "home/.config/jov/registry.db",
       {"home/.config", "home/.config/jov"}},
      {"HOME",
       std::nullopt,
       std::nullopt,
       "home",
       "home/.config/jov/registry.db",
       {"home/.config", "home/.config/jov"}},
  };
  // Nothing narrower than the usual umask may leak into the modes being checked.
  mode_t oldMask = umask(022);
  int round = 0;
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string base = jovtest::SandboxDir() + "/location" + std::to_string(round++);
    // home is the one folder made beforehand, so it is not listed in newFolders; the modes checked
    // below belong to folders that the store made.
    fs::create_directories(base + "/home");
    // Places a path below this round's folder. A leading '!' passes the rest on as it stands, so
    // "!relative" sets the variable to "relative".
    auto absolute = [&](const std::optional<std::string>& path) -> std::optional<std::string> {
      if (!path) return std::nullopt;
      if ((*path)[0] == '!') return path->substr(1);
      return base + "/" + *path;
    };
    ScopedVariable registry("JOV_REGISTRY", absolute(c.registry));
    ScopedVariable config("XDG_CONFIG_HOME", absolute(c.configHome));
    ScopedVariable home("HOME", absolute(c.home));
    plat::ReopenRegistryStoreForTesting();

    ASSERT_EQ(WriteAndReadBack(), ERROR_SUCCESS);
    std::string file = base + "/" + c.expectedFile;
    // With a umask of 022 a file created with 0666 would end up as 0644 and a folder created with
    // 0777 as 0755. 0600 and 0700 therefore show that the store asks for narrower modes itself.
    EXPECT_EQ(ModeOf(file), 0600u);
    // SQLite keeps these files beside a database in write-ahead mode. They hold its data too but
    // need not exist at this moment, so a missing one is no failure.
    for (const char* suffix : {"-wal", "-shm"}) {
      if (fs::exists(file + suffix)) {
        EXPECT_EQ(ModeOf(file + suffix), 0600u) << suffix;
      }
    }
    for (const std::string& folder : c.newFolders)
      EXPECT_EQ(ModeOf(base + "/" + folder), 0700u) << folder;
  }
  umask(oldMask);
  plat::ReopenRegistryStoreForTesting();
}

TEST(StoreFileTest, AFileThatIsNoDatabaseAnswersErrorsAndIsLeftAlone) {
  std::string path = jovtest::SandboxDir() + "/not-a-database.db";
  std::string garbage(5000, 'x');
  // The text is 22 characters long and replaces as many, so the file keeps its 5000 bytes.
  garbage.replace(0, 22, "this is not a database");
  std::ofstream(path, std::ios::binary) << garbage;
  mode_t mode = ModeOf(path);
  UseStore(path);

  HKEY key = nullptr;
  DWORD size = 0, count = 0;
  char name[16];
  DWORD length = sizeof name;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key),
            ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_REGISTRY_IO_FAILED);
  EXPECT_EQ(key, nullptr);
  // The predefined roots need no open call, but their content comes from the store, so each call
  // on them must report the I/O error as well.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT}) {
    EXPECT_EQ(RegQueryValueExA(root, "x", nullptr, nullptr, nullptr, &size),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(SetSz(root, "x", "y"), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegDeleteValueA(root, "x"), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegDeleteKeyA(root, "x"), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegEnumKeyExA(root, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegEnumValueA(root, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_REGISTRY_IO_FAILED);
  }
  // Comparing content, mode and the absence of a -wal file shows that the failed calls left no
  // trace.
  EXPECT_EQ(ReadFile(path), garbage) << "a file that is not ours is never written";
  EXPECT_EQ(ModeOf(path), mode);
  EXPECT_FALSE(fs::exists(path + "-wal"));

  // Once the file is gone the next call starts a new store.
  fs::remove(path);
  EXPECT_EQ(WriteAndReadBack(), ERROR_SUCCESS);
  plat::ReopenRegistryStoreForTesting();
}

TEST(StoreFileTest, AStoreThatCannotBeCreatedAnswersErrors) {
  std::string blocker = jovtest::SandboxDir() + "/a-file";
  std::ofstream(blocker) << "in the way";
  // The first path needs a folder below a regular file, which cannot be made; the second is itself
  // a folder where a file is expected. They answer with different codes.
  const struct {
    std::string path;
    LONG result;
  } cases[] = {{blocker + "/below/reg.db", ERROR_REGISTRY_IO_FAILED},
               {jovtest::SandboxDir(), ERROR_NOT_REGISTRY_FILE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    UseStore(c.path);
    EXPECT_EQ(WriteAndReadBack(), c.result);
  }
  plat::ReopenRegistryStoreForTesting();
}

TEST(StoreFileTest, ValuesOutliveTheConnection) {
  UseStore(jovtest::SandboxDir() + "/persist.db");
  ASSERT_EQ(WriteAndReadBack(), ERROR_SUCCESS);
  // Comes between writing and reading so that the value has to be loaded from the file again.
  plat::ReopenRegistryStoreForTesting();
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\File");
  EXPECT_EQ(ReadValue(key.get(), "probe").data, Sz("here"));
  // Closes the handle while the store it was opened on is still in use, ahead of the reopen.
  key.reset();
  plat::ReopenRegistryStoreForTesting();
}

}  // namespace
}  // namespace regtest
