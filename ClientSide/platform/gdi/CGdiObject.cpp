#include "platform/gdi/CGdiObject.h"

#include "platform/gdi/TemporaryWrappers.h"

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detached first: when this is a temporary wrapper, deleting the handle frees this very
  // object, so nothing of it is touched afterwards.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int bytes, LPVOID buffer) const {
  return m_hObject ? ::GetObject(m_hObject, bytes, buffer) : 0;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object) { return plat::TemporaryGdiObject(object); }
