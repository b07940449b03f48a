#pragma once
// The tables of a settings store, and the check that a database is one before anything in it
// changes: our application id, or (for stores made before it was stamped) exactly our tables.
// Called by RegistryStore with its lock held, on a connection no transaction is open on.
#include "platform/core/Types.h"

namespace plat {

class SqliteConnection;

// Makes db ready for the Reg* calls: refuses a database of another program with
// ERROR_NOT_REGISTRY_FILE (and one of a newer layout with ERROR_REGISTRY_IO_FAILED) without
// changing it; otherwise switches it to the write-ahead log, creates the tables in an empty one
// and stamps our id on an older store of ours.
LONG PrepareStoreSchema(SqliteConnection& db);

}  // namespace plat
