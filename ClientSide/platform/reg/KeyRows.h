#pragma once
// The key rows of the store: one row per key with its parent, its name as created, the name's
// case fold (what lookups compare) and the time of its last change. Every function runs on a
// connection inside a transaction its caller holds, and answers an ERROR_* code.
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace plat {

class SqliteConnection;

// Row ids are never reused (the table counts them up), so a handle to a deleted key can tell,
// even after a key of the same name was created again.
using KeyId = int64_t;

// The roots have fixed rows that nothing deletes; their parent is 0.
constexpr KeyId kCurrentUserRoot = 1;
constexpr KeyId kLocalMachineRoot = 2;

struct ChildStats {
  DWORD count = 0;
  DWORD maxNameLength = 0;  // bytes, without a terminating NUL
};

namespace KeyRows {

// Now as a FILETIME count (100 ns steps since 1601).
int64_t FileTimeNow();

// ERROR_KEY_DELETED when key is gone.
LONG RequireExisting(SqliteConnection& db, KeyId key);

// Follows a path of '\'-separated names below base (empty components are skipped, so "" is base
// itself). ERROR_FILE_NOT_FOUND when a component is missing.
LONG Open(SqliteConnection& db, KeyId base, std::string_view path, KeyId* found);

// As Open, creating each missing component with the case given. *created tells whether the
// last component was new.
LONG Create(SqliteConnection& db, KeyId base, std::string_view path, KeyId* found, bool* created);

// Deletes the key at path below base with every key and value under it. A root is refused with
// ERROR_ACCESS_DENIED.
LONG DeleteTree(SqliteConnection& db, KeyId base, std::string_view path);

// The index-th subkey in the order of the names' folds; ERROR_NO_MORE_ITEMS past the end.
LONG ChildAt(SqliteConnection& db, KeyId key, DWORD index, std::string* name, int64_t* written);

LONG Children(SqliteConnection& db, KeyId key, ChildStats* stats);

LONG WrittenTime(SqliteConnection& db, KeyId key, int64_t* written);

// Records a change of key's values now.
LONG Touch(SqliteConnection& db, KeyId key);

}  // namespace KeyRows
}  // namespace plat
