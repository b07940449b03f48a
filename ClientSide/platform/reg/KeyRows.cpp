/*
 * Carries out registry key operations as SQL on the keys table, where each row holds its parent's
 * id, so a path is followed with one lookup per name. Operations that start from a base key first
 * check that its row still exists, because a handle can outlive its key. SQLite result codes
 * become ERROR_* codes on the way out. Nothing here starts a transaction, so functions that run
 * several statements depend on the caller's for a consistent view.
 */
#include "platform/reg/KeyRows.h"

#include <sqlite3.h>

#include <chrono>
#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/reg/SqlQuery.h"
#include "platform/reg/SqliteConnection.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetSeconds = 11644473600LL;

// The views point into path, so its text must outlive the result. Empty names are dropped: "\A\\B"
// gives "A" and "B".
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> names;
  while (!path.empty()) {
    size_t separator = path.find('\\');
    std::string_view name = path.substr(0, separator);
    if (!name.empty()) names.push_back(name);
    if (separator == std::string_view::npos) break;
    path.remove_prefix(separator + 1);
  }
  return names;
}

// *child is the subkey called name (ignoring case), or 0 when there is none.
LONG FindChild(SqliteConnection& db, KeyId parent, std::string_view name, KeyId* child) {
  SqlQuery query(db, "SELECT id FROM keys WHERE parent = ?1 AND fold = ?2");
  int rc = query.Bind(parent).Bind(FoldUpper(name)).Step();
  if (rc == SQLITE_ROW) {
    *child = query.Int(0);
    return ERROR_SUCCESS;
  }
  *child = 0;
  // Open and Create rely on SQLITE_DONE becoming ERROR_SUCCESS here: success with *child at 0
  // means no such subkey, while other codes are real errors.
  return RegistryErrorFromSqlite(rc);
}

LONG InsertChild(SqliteConnection& db, KeyId parent, std::string_view name, KeyId* child) {
  SqlQuery query(db, "INSERT INTO keys(parent, name, fold, written) VALUES (?1, ?2, ?3, ?4)");
  LONG result =
      query.Bind(parent).Bind(name).Bind(FoldUpper(name)).Bind(KeyRows::FileTimeNow()).Execute();
  // The id must be read before anything else is inserted on this connection.
  if (result == ERROR_SUCCESS) *child = db.LastInsertId();
  return result;
}

}  // namespace

namespace KeyRows {

int64_t FileTimeNow() {
  using namespace std::chrono;
  auto sinceUnixEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
  // Dividing by 100 turns nanoseconds into FILETIME steps, and the offset is scaled to the same
  // unit: the Unix epoch itself comes out as 116444736000000000.
  return sinceUnixEpoch / 100 + kFileTimeEpochOffsetSeconds * 10'000'000LL;
}

LONG RequireExisting(SqliteConnection& db, KeyId key) {
  SqlQuery query(db, "SELECT 1 FROM keys WHERE id = ?1");
  int rc = query.Bind(key).Step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  // A finished query without a row means the id was once valid and its key is gone, which is kept
  // apart from a database error.
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : RegistryErrorFromSqlite(rc);
}

LONG Open(SqliteConnection& db, KeyId base, std::string_view path, KeyId* found) {
  LONG result = RequireExisting(db, base);
  KeyId current = base;
  for (std::string_view name : SplitPath(path)) {
    if (result != ERROR_SUCCESS) break;
    // The parent id is passed by value, so current can serve as both input and output. A miss sets
    // it to 0, which is turned into an error before the next name is looked up.
    result = FindChild(db, current, name, &current);
    if (result == ERROR_SUCCESS && current == 0) result = ERROR_FILE_NOT_FOUND;
  }
  if (result == ERROR_SUCCESS) *found = current;
  return result;
}

// Walks like Open but inserts where a lookup misses. Once one component is new, those after it are
// new as well. If a later step fails, rows already inserted stay unless the caller's transaction
// is rolled back.
LONG Create(SqliteConnection& db, KeyId base, std::string_view path, KeyId* found, bool* created) {
  LONG result = RequireExisting(db, base);
  KeyId current = base;
  bool isNew = false;
  for (std::string_view name : SplitPath(path)) {
    if (result != ERROR_SUCCESS) break;
    // FindChild overwrites current with 0 on a miss, so the parent id is kept for the insert.
    KeyId parent = current;
    result = FindChild(db, parent, name, &current);
    // Overwritten for each component, so the last one decides: with "A" present and "B" missing,
    // "A\B" ends as true. An empty path leaves it false.
    isNew = result == ERROR_SUCCESS && current == 0;
    if (isNew) result = InsertChild(db, parent, name, &current);
  }
  if (result != ERROR_SUCCESS) return result;
  *found = current;
  *created = isNew;
  return ERROR_SUCCESS;
}

LONG DeleteTree(SqliteConnection& db, KeyId base, std::string_view path) {
  KeyId target = 0;
  LONG result = Open(db, base, path, &target);
  if (result != ERROR_SUCCESS) return result;
  // Tests the resolved id rather than the path, so an empty path that names a root itself is
  // caught too.
  if (target == kCurrentUserRoot || target == kLocalMachineRoot) return ERROR_ACCESS_DENIED;
  // Both statements walk the same subtree; the caller's one transaction makes the pair atomic.
  SqlQuery values(db,
                  "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                  "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                  "DELETE FROM value_rows WHERE key_id IN tree");
  // Values must go first. Their walk needs the key rows, and without those only the target's own
  // values would be found.
  result = values.Bind(target).Execute();
  if (result != ERROR_SUCCESS) return result;
  SqlQuery keys(db,
                "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) "
                "DELETE FROM keys WHERE id IN tree");
  return keys.Bind(target).Execute();
}

// The index is a position in the current rows, not a stable cursor: with children A, B and C,
// deleting A after reading index 0 makes index 1 return C and skip B.
LONG ChildAt(SqliteConnection& db, KeyId key, DWORD index, std::string* name, int64_t* written) {
  LONG result = RequireExisting(db, key);
  if (result != ERROR_SUCCESS) return result;
  SqlQuery query(
      db, "SELECT name, written FROM keys WHERE parent = ?1 ORDER BY fold LIMIT 1 OFFSET ?2");
  int rc = query.Bind(key).Bind(static_cast<int64_t>(index)).Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  *name = query.Text(0);
  *written = query.Int(1);
  return ERROR_SUCCESS;
}

LONG Children(SqliteConnection& db, KeyId key, ChildStats* stats) {
  LONG result = RequireExisting(db, key);
  if (result != ERROR_SUCCESS) return result;
  // The cast to BLOB makes length count bytes instead of characters, so "é" in UTF-8 counts as 2.
  // Without children max is NULL, which coalesce turns into 0.
  SqlQuery query(db,
                 "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys "
                 "WHERE parent = ?1");
  int rc = query.Bind(key).Step();
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  stats->count = static_cast<DWORD>(query.Int(0));
  stats->maxNameLength = static_cast<DWORD>(query.Int(1));
  return ERROR_SUCCESS;
}

// Needs no separate existence check, since the row it reads is the key itself.
LONG WrittenTime(SqliteConnection& db, KeyId key, int64_t* written) {
  SqlQuery query(db, "SELECT written FROM keys WHERE id = ?1");
  int rc = query.Bind(key).Step();
  if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
  if (rc != SQLITE_ROW) return RegistryErrorFromSqlite(rc);
  *written = query.Int(0);
  return ERROR_SUCCESS;
}

LONG Touch(SqliteConnection& db, KeyId key) {
  SqlQuery query(db, "UPDATE keys SET written = ?2 WHERE id = ?1");
  return query.Bind(key).Bind(FileTimeNow()).Execute();
}

}  // namespace KeyRows
}  // namespace plat
