#include "platform/reg/RegistryStore.h"

#include <sqlite3.h>

#include "platform/core/Immortal.h"
#include "platform/reg/KeyRows.h"
#include "platform/reg/RegistryLocation.h"
#include "platform/reg/SqlQuery.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

constexpr int64_t kSchemaVersion = 1;

// AUTOINCREMENT keeps key ids from being reused, which is what lets a handle to a deleted key
// answer ERROR_KEY_DELETED. Folds are compared byte for byte: SQLite's NOCASE only knows ASCII.
constexpr const char* kSchema =
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  written INTEGER NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE value_rows("
    "  key_id INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key_id, fold));";

LONG InsertRoot(SqliteConnection& db, KeyId id, const char* name) {
  SqlQuery query(db,
                 "INSERT INTO keys(id, parent, name, fold, written) VALUES (?1, 0, ?2, ?2, ?3)");
  return query.Bind(id).Bind(name).Bind(KeyRows::FileTimeNow()).Execute();
}

LONG ReadSchemaVersion(SqliteConnection& db, int64_t* found) {
  SqlQuery version(db, "PRAGMA user_version");
  int rc = version.Step();
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  *found = version.Int(0);
  return ERROR_SUCCESS;
}

// Creates the tables in a new file. A file that has them is only read here: a read-only file, or
// one another process holds the write lock of, must still answer reads. Creating runs in a write
// transaction, which checks the version again, so that two processes opening a new file at once
// create the tables exactly once.
LONG EnsureSchema(SqliteConnection& db) {
  int64_t found = 0;
  LONG result = db.Transact(Access::Read, [&]() { return ReadSchemaVersion(db, &found); });
  if (result != ERROR_SUCCESS) return result;
  if (found == kSchemaVersion) return ERROR_SUCCESS;
  return db.Transact(Access::Write, [&db]() -> LONG {
    int64_t found = 0;
    LONG result = ReadSchemaVersion(db, &found);
    if (result != ERROR_SUCCESS) return result;
    if (found == kSchemaVersion) return ERROR_SUCCESS;
    // A file written by a newer layout is left alone rather than misread.
    if (found != 0) return ERROR_REGISTRY_IO_FAILED;
    result = db.Exec(kSchema);
    if (result == ERROR_SUCCESS) result = InsertRoot(db, kCurrentUserRoot, "HKEY_CURRENT_USER");
    if (result == ERROR_SUCCESS) result = InsertRoot(db, kLocalMachineRoot, "HKEY_LOCAL_MACHINE");
    if (result != ERROR_SUCCESS) return result;
    return db.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
  });
}

}  // namespace

// The connection is never closed at exit either: the process's end drops it, which the
// write-ahead log handles like any crash, keeping every committed transaction.
RegistryStore& RegistryStore::Instance() {
  static Immortal<RegistryStore> instance;
  return instance.value;
}

LONG RegistryStore::OpenLocked() {
  if (!m_pathKnown) {
    m_path = RegistryFilePath();
    m_pathKnown = true;
  }
  if (m_path.empty()) return ERROR_REGISTRY_IO_FAILED;
  size_t slash = m_path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !CreatePrivateDirectories(m_path.substr(0, slash)))
    return ERROR_REGISTRY_IO_FAILED;
  std::unique_ptr<SqliteConnection> connection;
  LONG result = SqliteConnection::Open(m_path, &connection);
  if (result == ERROR_SUCCESS) result = EnsureSchema(*connection);
  if (result == ERROR_SUCCESS) m_connection = std::move(connection);
  return result;
}

LONG RegistryStore::Run(Access access, const std::function<LONG(SqliteConnection&)>& body) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_connection) {
    LONG result = OpenLocked();
    if (result != ERROR_SUCCESS) return result;
  }
  SqliteConnection& db = *m_connection;
  return db.Transact(access, [&]() { return body(db); });
}

void RegistryStore::Close() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connection.reset();
  m_pathKnown = false;
  m_path.clear();
}

void ReopenRegistryStoreForTesting() { RegistryStore::Instance().Close(); }

LONG CheckRegistryStoreIntegrityForTesting() {
  return RegistryStore::Instance().Run(Access::Read, [](SqliteConnection& db) -> LONG {
    SqlQuery check(db, "PRAGMA integrity_check");
    int rc = check.Step();
    if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
    return check.Text(0) == "ok" ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
  });
}

}  // namespace plat
