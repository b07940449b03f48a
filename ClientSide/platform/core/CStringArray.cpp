/*
 * Edits a vector of texts by position, clamping insert positions and ignoring removals that start
 * out of range.
 */
#include "platform/core/CStringArray.h"

#include <algorithm>

int CStringArray::Add(const CString& text) {
  m_items.push_back(text);
  return GetUpperBound();
}

void CStringArray::InsertAt(int index, const CString& text) {
  index = std::clamp(index, 0, GetSize());
  m_items.insert(m_items.begin() + index, text);
}

void CStringArray::RemoveAt(int index, int count) {
  if (index < 0 || index >= GetSize() || count <= 0) return;
  int end = std::min(index + count, GetSize());
  m_items.erase(m_items.begin() + index, m_items.begin() + end);
}

// Growing adds empty texts; a negative size empties the array.
void CStringArray::SetSize(int size) { m_items.resize(static_cast<size_t>(std::max(size, 0))); }
