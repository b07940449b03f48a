/*
 * Makes bitmaps through the global functions and keeps the handle through Attach, which returns
 * FALSE for a null one.
 */
#include "platform/gdi/CBitmap.h"

#include "platform/gdi/CDC.h"

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  if (!dc) return FALSE;
  return Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
  return GetObject(sizeof(BITMAP), bitmap);
}

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) {
  // The cast gives null for a wrapper of another kind.
  return dynamic_cast<CBitmap*>(CGdiObject::FromHandle(bitmap));
}
