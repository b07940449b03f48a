#pragma once
// A device context for double buffering: made on the stack over a target DC (a paint DC or a
// window DC), drawn into like the target, and copied to the target in one blit when it goes out
// of scope, so the screen never shows a half-drawn picture. It owns its memory context, bitmap
// and outline pen; the target is borrowed and must outlive it. Used on one thread, for one paint.
#include <memory>

#include "platform/core/Geometry.h"
#include "platform/gdi/CDC.h"

class COffscreenDC : public CDC {
 public:
  // Bounds (0,0,0,0) mean the target's clip box. The surface's (0,0) is the bounds' top-left
  // corner; the drawing origin is not moved, so callers draw relative to it. Over a printing
  // target the surface draws straight through and is never ready.
  COffscreenDC(CDC* pDC, short nPenWidth, int nPenStyle, COLORREF crPen, CRect rect);
  ~COffscreenDC() override;
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  // TRUE only when the memory context, the bitmap and the outline pen all exist. The bitmap's
  // content is undefined until the caller fills it.
  BOOL IsReady() const;

  const CRect& GetBounds() const { return m_rect; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;  // a temporary wrapper; null until m_bitmap is selected
  CDC* m_pDC;                       // the target, borrowed
  CRect m_rect;                     // the target area the surface covers
  BOOL m_bMemDC;                    // TRUE unless the target is printing
  CPen* m_pOldPen = nullptr;        // a temporary wrapper of what the pen replaced
  std::unique_ptr<CPen> m_pPen;     // the outline pen; null when it could not be made
  BOOL m_bContextCreated = FALSE;
  BOOL m_bBitmapCreated = FALSE;
};
