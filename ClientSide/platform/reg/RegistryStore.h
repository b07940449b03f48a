#pragma once
// The process's one registry connection. It opens on the first call (the libraries read settings
// while they load, before main), from the path of RegistryLocation.h, and one mutex serializes
// every Reg* call of every thread through Run(); other processes are kept apart by SQLite's locks.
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
  LONG Run(Access access, const std::function<LONG(SqliteConnection&)>& body);

  // Drops the connection; the next call reads the environment and opens the store anew.
  void Close();

 private:
  friend union Immortal<RegistryStore>;
  RegistryStore() = default;
  LONG OpenLocked();

  std::mutex m_mutex;
  // --- The following fields are guarded by m_mutex.
  bool m_pathKnown = false;
  std::string m_path;
  std::unique_ptr<SqliteConnection> m_connection;
};

// For tests that point JOV_REGISTRY at another file: closes the store so the next call reopens it
// from the environment. Handles opened before refer to the old file's keys; close them first.
void ReopenRegistryStoreForTesting();

// For tests that kill writers: SQLite's own check of the open store's file; ERROR_SUCCESS when
// it passes, ERROR_REGISTRY_CORRUPT when it finds damage.
LONG CheckRegistryStoreIntegrityForTesting();

}  // namespace plat
