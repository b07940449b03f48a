/*
 * Carries one statement from binding through stepping to reading columns. The first failure stays
 * in m_error: later binds and steps then leave the statement alone and Step repeats that code, so
 * callers can chain Bind calls and check only the final Step or Execute. Columns hold a row only
 * after Step answers SQLITE_ROW, and until the next Step.
 */
#include "platform/reg/SqlQuery.h"

#include <sqlite3.h>

#include "platform/reg/SqliteConnection.h"
#include "platform/reg/WinReg.h"

namespace plat {
namespace {

// SQLite binds a null pointer as SQL NULL, whatever the length; an empty text or blob must still
// be a value, so it gets a pointer that is never read.
constexpr char kEmpty[1] = {0};

}  // namespace

SqlQuery::SqlQuery(SqliteConnection& connection, const char* sql)
    : m_statement(connection.Prepared(sql)) {
  if (!m_statement) m_error = connection.LastError() ? connection.LastError() : SQLITE_ERROR;
}

SqlQuery::~SqlQuery() {
  if (!m_statement) return;
  sqlite3_reset(m_statement);
  // A reset keeps the bindings, so without this the cached statement would hold on to the old
  // values, and a parameter the next use left unbound would take one of them instead of NULL.
  sqlite3_clear_bindings(m_statement);
}

SqlQuery& SqlQuery::Bind(int64_t value) {
  if (m_statement && !m_error) m_error = sqlite3_bind_int64(m_statement, m_nextParameter, value);
  ++m_nextParameter;
  return *this;
}

SqlQuery& SqlQuery::Bind(std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
  // passed.
  if (m_statement && !m_error)
    m_error = sqlite3_bind_text64(m_statement, m_nextParameter, text.empty() ? kEmpty : text.data(),
                                  text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  ++m_nextParameter;
  return *this;
}

SqlQuery& SqlQuery::BindBlob(const BYTE* data, size_t size) {
  if (m_statement && !m_error)
    m_error =
        sqlite3_bind_blob64(m_statement, m_nextParameter,
                            size ? static_cast<const void*>(data) : kEmpty, size, SQLITE_TRANSIENT);
  ++m_nextParameter;
  return *this;
}

int SqlQuery::Step() {
  if (m_error) return m_error;
  int rc = sqlite3_step(m_statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) m_error = rc;
  return rc;
}

LONG SqlQuery::Execute() {
  int rc = Step();
  return rc == SQLITE_DONE ? ERROR_SUCCESS : RegistryErrorFromSqlite(rc);
}

int64_t SqlQuery::Int(int column) const { return sqlite3_column_int64(m_statement, column); }

std::string SqlQuery::Text(int column) const {
  // The text is fetched before its size because fetching may convert the value: an integer 12
  // becomes "12", two bytes. The explicit size keeps embedded NULs.
  const unsigned char* text = sqlite3_column_text(m_statement, column);
  int size = sqlite3_column_bytes(m_statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

std::vector<BYTE> SqlQuery::Blob(int column) const {
  // SQLite gives a null pointer for an empty blob as well as for NULL; both become an empty
  // vector.
  const BYTE* data = static_cast<const BYTE*>(sqlite3_column_blob(m_statement, column));
  int size = sqlite3_column_bytes(m_statement, column);
  return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

}  // namespace plat
