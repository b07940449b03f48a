// What the store accepts as its file: a regular file that is a store of ours (stamped, or an older
// one recognised by its tables), or nothing. Everything else is refused and left as it was.
// Changes made in one transaction are seen whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RegTestSupport.h"
#include "core/CoreTestSupport.h"
#include "platform/reg/RegistryStore.h"
#include "support/TestSandbox.h"

namespace regtest {
namespace {

namespace fs = std::filesystem;

class StoreOwnershipTest : public RegistryTest {
 private:
  // Opening a FIFO the wrong way blocks for good.
  coretest::Watchdog m_watchdog;
};

struct FileState {
  bool exists = false;
  mode_t mode = 0;
  std::string bytes;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  FileState state;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return state;
  state.exists = true;
  state.mode = info.st_mode;
  if (S_ISREG(info.st_mode)) {
    std::ifstream in(path, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  return state;
}

void ExpectNothingBeside(const std::string& path) {
  for (const char* suffix : {"-journal", "-wal", "-shm"})
    EXPECT_FALSE(fs::exists(path + suffix)) << suffix;
}

// Runs SQL on the file with SQLite itself, as another program would.
void RunSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

int64_t ApplicationId(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  int64_t id = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW)
    id = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return id;
}

// A store of ours with the probe value in it, closed, so that the file alone holds it.
void MakeStore(const std::string& path) {
  UseStore(path);
  ASSERT_EQ(WriteAndReadBack(), ERROR_SUCCESS);
  plat::CloseRegistryStore();
}

TEST_F(StoreOwnershipTest, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
  const std::string dir = jovtest::SandboxDir() + "/not-files";
  fs::create_directories(dir);
  const struct {
    const char* label;
    std::function<bool(const std::string&)> make;  // false: cannot be made here, skipped
  } cases[] = {
      {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
      // A private copy of the null device: making one needs root.
      {"character device",
       [](const std::string& path) {
         return geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       }},
      {"link to a FIFO",
       [&dir](const std::string& path) {
         return mkfifo((dir + "/fifo-target").c_str(), 0644) == 0 &&
                symlink((dir + "/fifo-target").c_str(), path.c_str()) == 0;
       }},
      {"dangling link",
       [&dir](const std::string& path) {
         return symlink((dir + "/nowhere.db").c_str(), path.c_str()) == 0;
       }},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir + "/store" + std::to_string(made++);
    if (!c.make(path)) {
      std::printf("skipped: %s cannot be made by this user\n", c.label);
      continue;
    }
    const FileState before = StateOf(path);
    UseStore(path);
    EXPECT_EQ(WriteAndReadBack(), ERROR_NOT_REGISTRY_FILE);
    EXPECT_EQ(StateOf(path), before);
    ExpectNothingBeside(path);
  }
  EXPECT_FALSE(fs::exists(dir + "/nowhere.db")) << "a dangling link is not followed to create its target";
}

TEST_F(StoreOwnershipTest, AnotherProgramsDatabaseIsRefusedAndNeverChanged) {
  const std::string ours = jovtest::SandboxDir() + "/ours.db";
  MakeStore(ours);
  const struct {
    const char* label;
    bool fromOurStore;  // start from a copy of a store of ours, unstamped
    const char* sql;
  } cases[] = {
      {"unrelated tables", false, "CREATE TABLE notes(x); INSERT INTO notes VALUES (1);"},
      {"our table names with other columns", false,
       "CREATE TABLE keys(a); CREATE TABLE value_rows(b); PRAGMA user_version = 1;"},
      {"our tables and one more", true, "CREATE TABLE extra(y);"},
      {"our tables with another program's id", true, "PRAGMA application_id = 1234;"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = jovtest::SandboxDir() + "/foreign" + std::to_string(round++) + ".db";
    if (c.fromOurStore) {
      fs::copy_file(ours, path);
      RunSql(path, "PRAGMA application_id = 0;");
    }
    RunSql(path, c.sql);
    chmod(path.c_str(), 0644);
    const FileState before = StateOf(path);
    UseStore(path);
    EXPECT_EQ(WriteAndReadBack(), ERROR_NOT_REGISTRY_FILE);
    plat::CloseRegistryStore();
    EXPECT_EQ(StateOf(path), before);
    ExpectNothingBeside(path);
  }
}

TEST_F(StoreOwnershipTest, AnOlderStoreOfOursOpensKeepsItsModeAndIsStamped) {
  const std::string path = jovtest::SandboxDir() + "/older.db";
  MakeStore(path);
  const int64_t stamp = ApplicationId(path);
  EXPECT_NE(stamp, 0);
  RunSql(path, "PRAGMA application_id = 0;");
  chmod(path.c_str(), 0640);

  UseStore(path);
  ScopedKey key = CreateKey(HKEY_CURRENT_USER, "Software\\Jov\\File");
  EXPECT_EQ(ReadValue(key.get(), "probe").data, Sz("here"));
  key.reset();
  plat::CloseRegistryStore();
  EXPECT_EQ(ApplicationId(path), stamp);
  EXPECT_EQ(StateOf(path).mode & 07777, 0640u) << "only a file the store made is narrowed";
}

TEST_F(StoreOwnershipTest, OneTransactionIsKeptWholeOrNotAtAll) {
  // Each body writes two keys; the second body's last call fails after both were written.
  const struct {
    const char* label;
    bool failAtEnd;
    LONG result;
    LONG found;  // what opening the keys answers afterwards
  } cases[] = {{"committed", false, ERROR_SUCCESS, ERROR_SUCCESS},
               {"rolled back", true, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND}};
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string base = "Software\\Jov\\Batch" + std::to_string(round++);
    const LONG result = plat::RunInOneRegistryTransaction([&]() -> LONG {
      for (const char* name : {"\\A", "\\B"}) {
        HKEY key = nullptr;
        LONG step = RegCreateKeyExA(HKEY_CURRENT_USER, (base + name).c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (step != ERROR_SUCCESS) return step;
        ScopedKey closer(key);
        if ((step = SetSz(key, "v", "x")) != ERROR_SUCCESS) return step;
      }
      // A failing call inside the transaction takes back only its own changes.
      EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, (base + "\\Missing").c_str()), ERROR_FILE_NOT_FOUND);
      return c.failAtEnd ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    });
    EXPECT_EQ(result, c.result);
    // What another process finds.
    for (const char* name : {"\\A", "\\B"}) {
      ProgramResult run = RunProgram({jovtest::ProgramDir() + "/jovreg", "get", "HKCU\\" + base + name, "v"});
      EXPECT_EQ(run.status, c.found == ERROR_SUCCESS ? 0 : 2) << name << run.err;
    }
  }
}

}  // namespace
}  // namespace regtest
