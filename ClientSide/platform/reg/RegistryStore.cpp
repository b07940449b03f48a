#include "platform/reg/RegistryStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/core/Immortal.h"
#include "platform/reg/RegistryLocation.h"
#include "platform/reg/SqlQuery.h"
#include "platform/reg/StoreSchema.h"
#include "platform/reg/WinReg.h"

namespace plat {

// The object outlives every static destructor; its connection is closed by an exit handler
// registered when it opens, so the file alone holds every value once the last process ends. A
// process that dies without running it loses nothing committed: the next open reads the log.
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
  LONG result = PrepareStoreFile(m_path);
  if (result != ERROR_SUCCESS) return result;
  std::unique_ptr<SqliteConnection> connection;
  result = SqliteConnection::Open(m_path, &connection);
  if (result == ERROR_SUCCESS) result = PrepareStoreSchema(*connection);
  if (result != ERROR_SUCCESS) return result;
  m_connection = std::move(connection);
  m_openedBy = getpid();
  // Registered once per process while it lives, and again if a handler that ran at exit was
  // followed by a late call that opened the store anew (glibc runs handlers added meanwhile).
  if (!m_closeAtExit) m_closeAtExit = std::atexit(CloseAtExit) == 0;
  return ERROR_SUCCESS;
}

LONG RegistryStore::Run(Access access, const std::function<LONG(SqliteConnection&)>& body) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (!m_connection) {
    LONG result = OpenLocked();
    if (result != ERROR_SUCCESS) return result;
  }
  SqliteConnection& db = *m_connection;
  return db.Transact(access, [&]() { return body(db); });
}

LONG RegistryStore::RunAll(const std::function<LONG()>& body) {
  return Run(Access::Write, [&body](SqliteConnection&) { return body(); });
}

void RegistryStore::CloseAtExit() {
  RegistryStore& store = Instance();
  std::lock_guard<std::recursive_mutex> lock(store.m_mutex);
  store.m_closeAtExit = false;
  store.DropConnectionLocked();
}

void RegistryStore::DropConnectionLocked() {
  // A child forked after the open shares the parent's locks and log: closing there would fold
  // in and delete the log the parent still writes, so the child lets its copy go unclosed.
  if (m_connection && m_openedBy != getpid()) {
    (void)m_connection.release();
    return;
  }
  m_connection.reset();
}

void RegistryStore::Close() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  DropConnectionLocked();
  m_pathKnown = false;
  m_path.clear();
}

LONG RunInOneRegistryTransaction(const std::function<LONG()>& body) {
  return RegistryStore::Instance().RunAll(body);
}

void CloseRegistryStore() { RegistryStore::Instance().Close(); }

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
