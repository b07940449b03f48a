/*
 * Searches, edits, slices and trims a byte text held in one std::string. Search results become int
 * positions, with npos turned into -1, and a null text argument counts as empty or as nothing to
 * do. Slices return new objects, while the case and trim functions change the text in place and
 * return it for chaining.
 */
#include "platform/core/CString.h"

#include <algorithm>
#include <cstring>

#include "platform/core/CaseFold.h"

namespace {
constexpr const char* kWhiteSpace = " \t\r\n\v\f";
}

int CString::Compare(const char* other) const { return m_text.compare(other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
  return plat::CompareIgnoringCase(m_text, other ? other : "");
}

CString& CString::MakeUpper() {
  m_text = plat::FoldUpper(m_text);
  return *this;
}

CString& CString::MakeLower() {
  m_text = plat::FoldLower(m_text);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_text.begin(), m_text.end());
  return *this;
}

int CString::Find(char c, int start) const {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  size_t at = m_text.find(c, start);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is allowed here, unlike in the single-character search, because an
  // empty sub is found there: Find("", 3) in "abc" gives 3.
  if (start > GetLength()) return -1;
  size_t at = m_text.find(sub, start);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
  size_t at = m_text.rfind(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* chars) const {
  if (!chars) return -1;
  size_t at = m_text.find_first_of(chars);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char from, char to) {
  int count = 0;
  for (char& c : m_text) {
    if (c == from) {
      c = to;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* from, const char* to) {
  // An empty needle would match without ever moving pos forward, and the loop would not end.
  if (!from || !*from) return 0;
  const std::string needle(from), replacement(to ? to : "");
  int count = 0;
  std::string out;
  size_t pos = 0;
  // pos moves past each match in the unchanged source, so replacements are not searched again:
  // "aa" to "a" turns "aaaa" into "aa" with a count of 2.
  for (size_t at; (at = m_text.find(needle, pos)) != std::string::npos; pos = at + needle.size()) {
    out.append(m_text, pos, at - pos);
    out += replacement;
    ++count;
  }
  if (count) {
    out.append(m_text, pos, std::string::npos);
    m_text = std::move(out);
  }
  return count;
}

int CString::Remove(char c) {
  size_t before = m_text.size();
  m_text.erase(std::remove(m_text.begin(), m_text.end(), c), m_text.end());
  return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  if (text) m_text.insert(static_cast<size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  // count is not shortened to match: Delete(-2, 3) removes the first three bytes.
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_text.substr(0, count));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  // Depends on first being clamped already: Mid(3, 10) of "hello" becomes Mid(3, 2), which is
  // "lo".
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_text.substr(first, count));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_text.substr(m_text.size() - count));
}

CString CString::SpanIncluding(const char* chars) const {
  // When every byte is in the set, end is npos and substr returns the whole text.
  size_t end = m_text.find_first_not_of(chars ? chars : "");
  return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const char* chars) const {
  size_t end = m_text.find_first_of(chars ? chars : "");
  return CString(m_text.substr(0, end));
}

CString& CString::Trim() { return TrimLeft().TrimRight(); }
CString& CString::Trim(const char* chars) { return TrimLeft(chars).TrimRight(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhiteSpace); }
CString& CString::TrimRight() { return TrimRight(kWhiteSpace); }

CString& CString::TrimLeft(const char* chars) {
  // With every byte in the set, first is npos and the whole text goes; with an empty set it is 0
  // and nothing does.
  size_t first = m_text.find_first_not_of(chars ? chars : "");
  m_text.erase(0, first);
  return *this;
}

CString& CString::TrimRight(const char* chars) {
  size_t last = m_text.find_last_not_of(chars ? chars : "");
  m_text.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

char* CString::GetBuffer(int minLength) {
  // Growing pads with NULs and lengthens the text itself, so ReleaseBuffer has to follow to set
  // the real length.
  if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
  return m_text.data();
}

char* CString::GetBufferSetLength(int length) {
  m_text.resize(static_cast<size_t>(std::max(length, 0)));
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_text.c_str()));
  // The length can only shrink here; a newLength beyond the current one changes nothing.
  m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}
