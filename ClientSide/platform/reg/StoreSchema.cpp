#include "platform/reg/StoreSchema.h"

#include <sqlite3.h>

#include <string>

#include "platform/reg/KeyRows.h"
#include "platform/reg/SqlQuery.h"
#include "platform/reg/SqliteConnection.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

constexpr int64_t kSchemaVersion = 1;
// "JOVR": what SQLite's header carries for every store this layer made.
constexpr int64_t kApplicationId = 0x4A4F5652;

// AUTOINCREMENT keeps key ids from being reused, which is what lets a handle to a deleted key
// answer ERROR_KEY_DELETED. Folds are compared byte for byte: SQLite's NOCASE only knows ASCII.
// SQLite keeps each statement's text as written, which is how a store of ours made before the
// application id is told from another program's tables of the same names.
constexpr const char* kKeysTable =
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  written INTEGER NOT NULL,"
    "  UNIQUE(parent, fold))";
constexpr const char* kValueRowsTable =
    "CREATE TABLE value_rows("
    "  key_id INTEGER NOT NULL,"
    "  name TEXT NOT NULL,"
    "  fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key_id, fold))";

enum class StoreKind { Empty, Stamped, Unstamped, Newer, Foreign };

LONG ReadPragma(SqliteConnection& db, const char* sql, int64_t* found) {
  SqlQuery pragma(db, sql);
  int rc = pragma.Step();
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  *found = pragma.Int(0);
  return ERROR_SUCCESS;
}

// Whether every object of the schema is one our tables make, and both tables are there.
LONG HasExactlyOurTables(SqliteConnection& db, bool* ours, bool* empty) {
  SqlQuery objects(db, "SELECT type, name, sql FROM sqlite_schema");
  int tables = 0;
  bool onlyOurs = true;
  *empty = true;
  int rc;
  while ((rc = objects.Step()) == SQLITE_ROW) {
    *empty = false;
    const std::string type = objects.Text(0), name = objects.Text(1), sql = objects.Text(2);
    if (type == "table" && ((name == "keys" && sql == kKeysTable) ||
                            (name == "value_rows" && sql == kValueRowsTable))) {
      ++tables;
    } else if (!(type == "table" && name == "sqlite_sequence") &&
               !(type == "index" && name.rfind("sqlite_autoindex_", 0) == 0)) {
      onlyOurs = false;
    }
  }
  if (rc != SQLITE_DONE) return RegistryErrorFromSqlite(rc);
  *ours = onlyOurs && tables == 2;
  return ERROR_SUCCESS;
}

LONG Classify(SqliteConnection& db, StoreKind* kind) {
  int64_t id = 0, version = 0;
  bool ours = false, empty = false;
  LONG result = ReadPragma(db, "PRAGMA application_id", &id);
  if (result == ERROR_SUCCESS) result = ReadPragma(db, "PRAGMA user_version", &version);
  if (result == ERROR_SUCCESS) result = HasExactlyOurTables(db, &ours, &empty);
  if (result != ERROR_SUCCESS) return result;
  if (id == kApplicationId)
    *kind = version == kSchemaVersion ? StoreKind::Stamped : StoreKind::Newer;
  else if (id == 0 && version == 0 && empty)
    *kind = StoreKind::Empty;
  else if (id == 0 && version == kSchemaVersion && ours)
    *kind = StoreKind::Unstamped;
  else
    *kind = StoreKind::Foreign;
  return ERROR_SUCCESS;
}

LONG InsertRoot(SqliteConnection& db, KeyId id, const char* name) {
  SqlQuery query(db,
                 "INSERT INTO keys(id, parent, name, fold, written) VALUES (?1, 0, ?2, ?2, ?3)");
  return query.Bind(id).Bind(name).Bind(KeyRows::FileTimeNow()).Execute();
}

LONG Stamp(SqliteConnection& db) {
  LONG result = db.Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
  if (result != ERROR_SUCCESS) return result;
  return db.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

LONG CreateTables(SqliteConnection& db) {
  LONG result = db.Exec(kKeysTable);
  if (result == ERROR_SUCCESS) result = db.Exec(kValueRowsTable);
  if (result == ERROR_SUCCESS) result = InsertRoot(db, kCurrentUserRoot, "HKEY_CURRENT_USER");
  if (result == ERROR_SUCCESS) result = InsertRoot(db, kLocalMachineRoot, "HKEY_LOCAL_MACHINE");
  if (result == ERROR_SUCCESS) result = Stamp(db);
  return result;
}

LONG Refusal(StoreKind kind) {
  // A file written by a newer layout is left alone rather than misread.
  return kind == StoreKind::Newer ? ERROR_REGISTRY_IO_FAILED : ERROR_NOT_REGISTRY_FILE;
}

}  // namespace

// The file is only read until it is known to be ours: a read-only store, or one another process
// holds the write lock of, must still answer reads. Creating and stamping run in a write
// transaction, which looks again, so that two processes opening a new file at once create the
// tables exactly once.
LONG PrepareStoreSchema(SqliteConnection& db) {
  StoreKind kind = StoreKind::Foreign;
  LONG result = db.Transact(Access::Read, [&]() { return Classify(db, &kind); });
  if (result != ERROR_SUCCESS) return result;
  if (kind == StoreKind::Newer || kind == StoreKind::Foreign) return Refusal(kind);
  result = db.UseWriteAheadLog();
  if (result != ERROR_SUCCESS || kind == StoreKind::Stamped) return result;
  result = db.Transact(Access::Write, [&db]() -> LONG {
    StoreKind now = StoreKind::Foreign;
    LONG result = Classify(db, &now);
    if (result != ERROR_SUCCESS) return result;
    if (now == StoreKind::Empty) return CreateTables(db);
    if (now == StoreKind::Unstamped) return Stamp(db);
    return now == StoreKind::Stamped ? ERROR_SUCCESS : Refusal(now);
  });
  // An older store of ours that cannot be stamped now (read-only, or locked by a writer) is
  // still ours by its tables; the stamp waits for a later open.
  if (result != ERROR_SUCCESS && kind == StoreKind::Unstamped && result != ERROR_NOT_REGISTRY_FILE &&
      result != ERROR_REGISTRY_IO_FAILED)
    return ERROR_SUCCESS;
  return result;
}

}  // namespace plat
