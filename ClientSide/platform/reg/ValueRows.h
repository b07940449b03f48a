#pragma once
// The value rows of the store: per key, values by name (compared by case fold, kept in the case
// first given) with their type and their exact bytes. Functions run inside a transaction the
// caller holds and answer an ERROR_* code; none of them checks that the key still exists.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/reg/KeyRows.h"

namespace plat {

struct StoredValue {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct ValueStats {
  DWORD count = 0;
  DWORD maxNameLength = 0;  // bytes, without a terminating NUL
  DWORD maxDataSize = 0;
};

namespace ValueRows {

// ERROR_FILE_NOT_FOUND when key has no value called name.
LONG Get(SqliteConnection& db, KeyId key, std::string_view name, StoredValue* value);

// Adds the value or replaces its type and data; a replaced value keeps its name and its place.
LONG Put(SqliteConnection& db, KeyId key, std::string_view name, DWORD type, const BYTE* data,
         size_t size);

LONG Remove(SqliteConnection& db, KeyId key, std::string_view name);

// The index-th value in the order the values were first set; ERROR_NO_MORE_ITEMS past the end.
LONG At(SqliteConnection& db, KeyId key, DWORD index, StoredValue* value);

LONG Stats(SqliteConnection& db, KeyId key, ValueStats* stats);

}  // namespace ValueRows
}  // namespace plat
