/*
 * Stores values in first-write order beside an index of upper-cased names, and the two must change
 * together. Values are copied in and out, so type conversion and the release of a replaced value
 * run outside the lock.
 */
#include "platform/com/MemoryPropertyBag.h"

#include "platform/com/VariantConvert.h"
#include "platform/core/CaseFold.h"

namespace plat {

MemoryPropertyBag::Property* MemoryPropertyBag::FindLocked(std::string_view name) {
  const auto found = m_byFoldedName.find(FoldUpper(name));
  return found == m_byFoldedName.end() ? nullptr : &m_properties[found->second];
}

HRESULT MemoryPropertyBag::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
  if (!name || !value) return E_POINTER;
  CComVariant stored;
  {
    MutexLock lock(m_mutex);
    Property* property = FindLocked(name);
    if (!property) return E_INVALIDARG;
    stored = property->value;
  }
  // The caller's vt on entry is the type it asks for, and VT_EMPTY takes the stored type.
  // VariantInit then forgets the old content without releasing it.
  const VARTYPE wanted = value->vt;
  VariantInit(value);
  if (wanted == VT_EMPTY) return stored.Detach(value);
  return VariantChangeType(value, &stored, 0, wanted);
}

HRESULT MemoryPropertyBag::Write(LPCOLESTR name, VARIANT* value) {
  if (!name || !value) return E_POINTER;
  CComVariant copy(*value);
  if (copy.vt != value->vt) return E_OUTOFMEMORY;
  // Declared before the lock, so the old value is released after unlocking.
  CComVariant replaced;
  MutexLock lock(m_mutex);
  if (Property* property = FindLocked(name)) {
    replaced = std::move(property->value);
    property->value = std::move(copy);
  } else {
    m_byFoldedName.emplace(FoldUpper(name), m_properties.size());
    m_properties.push_back(Property{name, std::move(copy)});
  }
  return S_OK;
}

std::vector<MemoryPropertyBag::Property> MemoryPropertyBag::Contents() const {
  MutexLock lock(m_mutex);
  return m_properties;
}

}  // namespace plat
