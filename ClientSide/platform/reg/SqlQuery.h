#pragma once
// One use of a cached prepared statement: binds parameters in order, steps, reads columns, and
// resets the statement when it goes out of scope so the cache can hand it out again. Lives only
// inside a transaction of the connection it came from, on the thread that holds it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

struct sqlite3_stmt;

namespace plat {

class SqliteConnection;

class SqlQuery {
 public:
  SqlQuery(SqliteConnection& connection, const char* sql);
  ~SqlQuery();
  SqlQuery(const SqlQuery&) = delete;
  SqlQuery& operator=(const SqlQuery&) = delete;

  SqlQuery& Bind(int64_t value);
  SqlQuery& Bind(std::string_view text);
  SqlQuery& BindBlob(const BYTE* data, size_t size);

  // SQLITE_ROW, SQLITE_DONE or the error code (also of a failed prepare or bind).
  int Step();
  // Steps a statement that yields no rows; answers ERROR_*.
  LONG Execute();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<BYTE> Blob(int column) const;

 private:
  sqlite3_stmt* m_statement;
  int m_nextParameter = 1;
  int m_error = 0;
};

}  // namespace plat
