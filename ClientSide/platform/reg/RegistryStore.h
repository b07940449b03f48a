#pragma once
// The process's one registry connection. It opens on the first call (the libraries read settings
// while they load, before main), from the path of RegistryLocation.h, and one mutex serializes
// every Reg* call of every thread through Run(); other processes are kept apart by SQLite's locks.
// The connection is closed at the process's end (or earlier by CloseRegistryStore), which folds
// the write-ahead log into the file when no other process has it open.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Types.h"
#include "platform/reg/SqliteConnection.h"

namespace plat {

template <typename T>
union Immortal;

class RegistryStore {
 public:
  static RegistryStore& Instance();

  // Opens the store if it is not open yet and runs body in one transaction with the lock held.
  // When the file cannot be opened or is not a registry, answers the error and body does not run;
  // the next call tries again.
  // Inside RunAll's body on the same thread, body joins that transaction.
  LONG Run(Access access, const std::function<LONG(SqliteConnection&)>& body);

  // Runs body, and every Run it makes on this thread, in one write transaction: other processes
  // and threads see all of its changes or none. Committed when body answers ERROR_SUCCESS.
  LONG RunAll(const std::function<LONG()>& body);

  // Drops the connection; the next call reads the environment and opens the store anew.
  void Close();

 private:
  friend union Immortal<RegistryStore>;
  RegistryStore() = default;
  LONG OpenLocked();
  static void CloseAtExit();
  void DropConnectionLocked();

  // Recursive so that the Reg* calls of a RunAll body take it again on the same thread.
  std::recursive_mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  bool m_closeAtExit = false;
  bool m_pathKnown = false;
  std::string m_path;
  std::unique_ptr<SqliteConnection> m_connection;
  pid_t m_openedBy = 0;  // the process that opened m_connection
};

// Runs body's Reg* calls as one transaction (RegistryStore::RunAll); answers body's error, or
// the store's when it cannot be opened or the changes cannot be committed.
LONG RunInOneRegistryTransaction(const std::function<LONG()>& body);

// Closes the store where a program ends (the container's and jovreg's exit), before the
// libraries' own ends run. A later Reg* call opens it again and the process's end closes it.
void CloseRegistryStore();

// For tests that point JOV_REGISTRY at another file: closes the store so the next call reopens it
// from the environment. Handles opened before refer to the old file's keys; close them first.
void ReopenRegistryStoreForTesting();

// For tests that kill writers: SQLite's own check of the open store's file; ERROR_SUCCESS when
// it passes, ERROR_REGISTRY_CORRUPT when it finds damage.
LONG CheckRegistryStoreIntegrityForTesting();

}  // namespace plat
