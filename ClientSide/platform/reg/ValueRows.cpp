/*
 * Each operation on value_rows runs one cached statement, picked by key_id and, where a single
 * name is meant, by the folded name. Get and At turn SQLITE_DONE into their own "nothing there"
 * code, and other failures go through RegistryErrorFromSqlite. The output structure is filled only
 * once a row has been found, so it is untouched on an error.
 */
#include "platform/reg/ValueRows.h"

#include <sqlite3.h>

#include "platform/core/CaseFold.h"
#include "platform/reg/SqlQuery.h"
#include "platform/reg/SqliteConnection.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

// Reads a row selected as (name, type, data).
void ReadRow(const SqlQuery& query, StoredValue* value) {
  value->name = query.Text(0);
  value->type = static_cast<DWORD>(query.Int(1));
  value->data = query.Blob(2);
}

}  // namespace

namespace ValueRows {

LONG Get(SqliteConnection& db, KeyId key, std::string_view name, StoredValue* value) {
  SqlQuery query(db, "SELECT name, type, data FROM value_rows WHERE key_id = ?1 AND fold = ?2");
  int rc = query.Bind(key).Bind(FoldUpper(name)).Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  ReadRow(query, value);
  return ERROR_SUCCESS;
}

LONG Put(SqliteConnection& db, KeyId key, std::string_view name, DWORD type, const BYTE* data,
         size_t size) {
  // The upsert needs a unique constraint on (key_id, fold). A conflict updates only type and data:
  // setting "Path" and then "PATH" leaves one row, still named "Path", with its old rowid and so
  // its old place in At.
  SqlQuery query(
      db,
      "INSERT INTO value_rows(key_id, name, fold, type, data) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key_id, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  return query.Bind(key)
      .Bind(name)
      .Bind(FoldUpper(name))
      .Bind(static_cast<int64_t>(type))
      .BindBlob(data, size)
      .Execute();
}

LONG Remove(SqliteConnection& db, KeyId key, std::string_view name) {
  SqlQuery query(db, "DELETE FROM value_rows WHERE key_id = ?1 AND fold = ?2");
  LONG result = query.Bind(key).Bind(FoldUpper(name)).Execute();
  // A DELETE that matches no row still succeeds in SQL; only the change count shows that the name
  // was missing.
  if (result == ERROR_SUCCESS && db.Changes() == 0) return ERROR_FILE_NOT_FOUND;
  return result;
}

LONG At(SqliteConnection& db, KeyId key, DWORD index, StoredValue* value) {
  // With three values, indexes 0 to 2 give rows and 3 gives SQLITE_DONE. Removing a value moves
  // the later ones down by one, so a caller that deletes while counting upwards skips values.
  SqlQuery query(db,
                 "SELECT name, type, data FROM value_rows WHERE key_id = ?1 ORDER BY rowid "
                 "LIMIT 1 OFFSET ?2");
  int rc = query.Bind(key).Bind(static_cast<int64_t>(index)).Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  ReadRow(query, value);
  return ERROR_SUCCESS;
}

LONG Stats(SqliteConnection& db, KeyId key, ValueStats* stats) {
  // The aggregates yield one row even for a key without values, where max() is NULL and coalesce
  // makes it 0. The cast makes length() count bytes, not characters: a UTF-8 "é" counts as 2.
  SqlQuery query(db,
                 "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0), "
                 "coalesce(max(length(data)), 0) FROM value_rows WHERE key_id = ?1");
  int rc = query.Bind(key).Step();
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  stats->count = static_cast<DWORD>(query.Int(0));
  stats->maxNameLength = static_cast<DWORD>(query.Int(1));
  stats->maxDataSize = static_cast<DWORD>(query.Int(2));
  return ERROR_SUCCESS;
}

}  // namespace ValueRows
}  // namespace plat
