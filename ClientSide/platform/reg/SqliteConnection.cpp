#include "platform/reg/SqliteConnection.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "platform/reg/SqlQuery.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

// Long enough for another process's biggest write (a tree delete) to finish, short enough that a
// process stuck holding the lock shows up as an error rather than a hang.
constexpr int kBusyTimeoutMs = 10000;

}  // namespace

LONG RegistryErrorFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_SHARING_VIOLATION;
    default: return ERROR_REGISTRY_IO_FAILED;
  }
}

void SqliteConnection::StatementDeleter::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteConnection::SqliteConnection(sqlite3* db) : m_db(db) {}

SqliteConnection::~SqliteConnection() {
  // Statements must be finalized before the connection can close.
  m_statements.clear();
  sqlite3_close(m_db);
}

LONG SqliteConnection::Open(const std::string& path, std::unique_ptr<SqliteConnection>* out) {
  sqlite3* db = nullptr;
  // The connection is only ever used under RegistryStore's lock, so SQLite's own is not needed.
  // The store has made the file itself when it was missing, so SQLite never creates one: a file
  // that vanished in between is an error, not a new store with another owner's mode.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
  if (rc != SQLITE_OK) return RegistryErrorFromSqlite(rc);
  LONG result = connection->Configure();
  if (result != ERROR_SUCCESS) return result;
  *out = std::move(connection);
  return ERROR_SUCCESS;
}

LONG SqliteConnection::Configure() {
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(m_db, 1);
  // Reading first finds out whether the file is a database at all, before anything about it
  // changes.
  return Exec("PRAGMA schema_version");
}

LONG SqliteConnection::UseWriteAheadLog() {
  LONG result = SwitchToWriteAheadLog();
  if (result != ERROR_SUCCESS) return result;
  // FULL syncs the log at every commit, so a setting that was acknowledged survives a power cut
  // as well as a crash of the process; NORMAL would only keep it across the crash. Settings are
  // written seldom and a registration is one transaction, so the one sync per commit is cheap.
  return Exec("PRAGMA synchronous=FULL");
}

LONG SqliteConnection::SwitchToWriteAheadLog() {
  // Switching a new file's journal needs the file to itself for a moment. When another process
  // is doing the same, SQLite answers busy at once instead of calling the busy handler, so the
  // waiting happens here, within the same time-out.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    SqlQuery mode(*this, "PRAGMA journal_mode=WAL");
    int rc = mode.Step();
    if (rc == SQLITE_ROW)
      return sqlite3_stricmp(mode.Text(0).c_str(), "wal") == 0 ? ERROR_SUCCESS
                                                               : ERROR_REGISTRY_IO_FAILED;
    if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline)
      return RegistryErrorFromSqlite(rc);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

LONG SqliteConnection::Transact(Access access, const std::function<LONG()>& body) {
  if (!sqlite3_get_autocommit(m_db)) return InSavepoint(body);
  LONG result = Exec(access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
  if (result != ERROR_SUCCESS) return result;
  result = body();
  if (result == ERROR_SUCCESS) result = Exec("COMMIT");
  // A failed statement or COMMIT may already have ended the transaction itself.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  return result;
}

LONG SqliteConnection::InSavepoint(const std::function<LONG()>& body) {
  LONG result = Exec("SAVEPOINT inner");
  if (result != ERROR_SUCCESS) return result;
  result = body();
  // A failure that ended the whole transaction took the savepoint with it.
  if (sqlite3_get_autocommit(m_db)) return result;
  if (result != ERROR_SUCCESS) Exec("ROLLBACK TO inner");
  LONG released = Exec("RELEASE inner");
  return result != ERROR_SUCCESS ? result : released;
}

LONG SqliteConnection::Exec(const char* sql) {
  return RegistryErrorFromSqlite(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

sqlite3_stmt* SqliteConnection::Prepared(const char* sql) {
  auto found = m_statements.find(sql);
  if (found != m_statements.end()) return found->second.get();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  m_statements.emplace(sql, StatementPtr(statement));
  return statement;
}

int SqliteConnection::LastError() const { return sqlite3_errcode(m_db); }

int64_t SqliteConnection::Changes() const { return sqlite3_changes64(m_db); }

int64_t SqliteConnection::LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

}  // namespace plat
