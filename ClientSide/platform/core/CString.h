#pragma once
// The class library's text: a byte string holding UTF-8, with the operations the system uses.
// Positions and lengths count bytes. Case changes go through the layer's one folding rule.
#include <string>
#include <string_view>

#include "platform/core/Format.h"
#include "platform/core/Types.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}
  CString(const char* text, int length) : m_text(text ? std::string(text, length > 0 ? length : 0) : "") {}
  CString(char c, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, c) {}
  CString(std::string text) : m_text(std::move(text)) {}
  CString(std::string_view text) : m_text(text) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  operator LPCSTR() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  char GetAt(int index) const { return m_text.at(index); }
  void SetAt(int index, char c) { m_text.at(index) = c; }
  char operator[](int index) const { return GetAt(index); }

  CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
  CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
  CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
  CString& operator+=(char c) { m_text += c; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
  friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
  friend CString operator+(const CString& a, char b) { return CString(a.m_text + b); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // -1 when not found; a start past the end finds nothing.
  int Find(char c, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* chars) const;

  // Number of replacements made.
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // Out-of-range counts and positions are clamped, as the class library does.
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* chars) const;
  CString SpanExcluding(const char* chars) const;

  // Without an argument these trim white space (space, tab, CR, LF, VT, FF).
  CString& Trim();
  CString& Trim(const char* chars);
  CString& TrimLeft();
  CString& TrimLeft(const char* chars);
  CString& TrimRight();
  CString& TrimRight(const char* chars);

  // Direct access for C-style writers: GetBuffer gives room for at least minLength bytes plus a
  // NUL; ReleaseBuffer(-1) takes the length up to the first NUL.
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // The text of string resource `id` of the current resource module; FALSE, text unchanged,
  // when there is none.
  BOOL LoadString(UINT id);

  template <typename... Args>
  void Format(const char* format, const Args&... args) {
    m_text = plat::FormatText(format, args...);
  }
  template <typename... Args>
  void AppendFormat(const char* format, const Args&... args) {
    m_text += plat::FormatText(format, args...);
  }

 private:
  std::string m_text;
};
