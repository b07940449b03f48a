#pragma once
// The class library's growable array of texts, as the registry wrapper fills it.
#include <vector>

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CStringArray : public CObject {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  int GetCount() const { return GetSize(); }
  int GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const { return m_items.empty(); }
  // Index past the end is a programmer mistake, as it is with the class library.
  const CString& GetAt(int index) const { return m_items.at(index); }
  CString& ElementAt(int index) { return m_items.at(index); }
  void SetAt(int index, const char* text) { m_items.at(index) = text; }
  const CString& operator[](int index) const { return GetAt(index); }
  CString& operator[](int index) { return ElementAt(index); }
  // Returns the index of the new element.
  int Add(const CString& text);
  void InsertAt(int index, const CString& text);
  void RemoveAt(int index, int count = 1);
  void RemoveAll() { m_items.clear(); }
  void SetSize(int size);

 private:
  std::vector<CString> m_items;
};
