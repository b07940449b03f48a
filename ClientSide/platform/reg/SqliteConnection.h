#pragma once
// One open SQLite database with the settings the registry needs (a busy time-out, then the
// write-ahead log once the file is known to be ours), a cache of prepared statements and the
// transactions every operation runs in. Not thread-safe: RegistryStore owns the process's one
// connection and serializes its use.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/Types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace plat {

enum class Access { Read, Write };

class SqliteConnection {
 public:
  // Opens the existing database file at path without changing it; answers ERROR_*, and
  // ERROR_REGISTRY_IO_FAILED for a file that is no database.
  static LONG Open(const std::string& path, std::unique_ptr<SqliteConnection>* out);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Switches the file to the write-ahead log with full syncs at each commit. Changes the file,
  // so only for a database known to be a store.
  LONG UseWriteAheadLog();

  // Runs body in one transaction: committed when body answers ERROR_SUCCESS, rolled back
  // otherwise. A write transaction takes the database's write lock when it begins, so two
  // writers queue behind the busy time-out instead of failing when one upgrades from reading.
  // Inside a transaction, body runs in a savepoint of it: its changes go when it fails, and
  // stay for the outer transaction to commit when it succeeds.
  LONG Transact(Access access, const std::function<LONG()>& body);

  // Runs SQL without parameters or results (pragmas, schema); answers ERROR_*.
  LONG Exec(const char* sql);

  // The cached prepared statement for sql, or null (with the error in LastError()) when it does
  // not compile. SqlQuery hands it back reset.
  sqlite3_stmt* Prepared(const char* sql);
  int LastError() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int64_t Changes() const;
  int64_t LastInsertId() const;

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  explicit SqliteConnection(sqlite3* db);
  LONG Configure();
  LONG SwitchToWriteAheadLog();
  LONG InSavepoint(const std::function<LONG()>& body);

  sqlite3* m_db;
  std::unordered_map<std::string, StatementPtr> m_statements;
};

// Maps an SQLite result code to the registry's ERROR_* code.
LONG RegistryErrorFromSqlite(int rc);

}  // namespace plat
