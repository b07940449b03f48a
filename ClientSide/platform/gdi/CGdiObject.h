#pragma once
// The class library's base of pens, brushes, fonts, bitmaps and palettes: a C++ object that
// holds one drawing handle and deletes it when destroyed. FromHandle gives a temporary wrapper
// (see TemporaryWrappers.h) for a handle no object holds. An object is used by one thread at a
// time; the handle it holds may be used from any thread.
#include "platform/core/CObject.h"
#include "platform/gdi/WinGdi.h"

class CGdiObject : public CObject {
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }

  // FALSE when this object already holds a handle or `object` is null.
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  // Deletes the held object (see ::DeleteObject) and lets go of the handle.
  BOOL DeleteObject();
  int GetObject(int bytes, LPVOID buffer) const;

  // The temporary wrapper of a handle; null for null or an unknown handle.
  static CGdiObject* FromHandle(HGDIOBJ object);

  HGDIOBJ m_hObject = nullptr;
};
