#pragma once
// The object behind an HDC: where it draws (a window's surface from the window system, or the
// bitmap selected into a memory DC), what it has selected, and its drawing state. One DC is used
// by one thread at a time, as on the platform; the objects it selects are immutable and the
// surfaces lock themselves, so DCs on different threads never disturb each other.
#include <memory>
#include <vector>

#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/SurfaceDC.h"

namespace plat {

template <typename T>
struct Selection {
  void* handle = nullptr;
  std::shared_ptr<T> object;
};

struct DrawingState {
  CPoint position;  // where LineTo starts
  int backgroundMode = OPAQUE;
  COLORREF backgroundColour = RGB(255, 255, 255);
  COLORREF textColour = RGB(0, 0, 0);
};

class DeviceContext : public GdiObject {
 public:
  static constexpr GdiKind kKind = GdiKind::DeviceContext;

  // Both register the new DC in the handle table and answer its handle (null on failure). A
  // DC starts with the stock white brush, black pen, system font and default palette; a memory
  // DC also with the stock 1 x 1 monochrome bitmap.
  static HDC CreateOnSurface(SurfaceTarget target);
  static HDC CreateMemory();
  // The DC behind a handle; null for null, a stale handle or one that is no DC.
  static std::shared_ptr<DeviceContext> Find(HDC dc);

  bool IsMemory() const { return m_memory; }
  // A memory DC whose selected bitmap is monochrome.
  bool Monochrome() const;
  DrawingState& State() { return m_state; }

  const Selection<PenObject>& Pen() const { return m_pen; }
  const Selection<BrushObject>& Brush() const { return m_brush; }
  const Selection<FontObject>& Font() const { return m_font; }
  const Selection<PaletteObject>& Palette() const { return m_palette; }

  // Puts a pen, brush, font or (memory DCs only) bitmap in its place; false when the handle is
  // none of these, or is a bitmap another DC has selected. `previous` gets what was there.
  bool Select(void* handle, void** previous);
  bool SelectPalette(void* handle, void** previous);

  // The surface drawn on now. Describe() is for a caller that holds its mutex; Lock() takes it.
  std::shared_ptr<Surface> CurrentSurface() const;
  Canvas Describe() const;
  LockedCanvas Lock() const;
  // The visible part in DC coordinates, for GetClipBox: its bounding box and how many
  // rectangles make it up. The caller holds the surface's mutex.
  CRect ClipBox(size_t* rectangles) const;

  // The DC is being deleted: everything selected is let go, and a window DC's hold on its
  // surface ends on this, the calling, thread.
  void Retire();

 private:
  DeviceContext(bool memory, SurfaceTarget target);
  bool SelectStock();
  std::vector<CRect> VisibleRects() const;

  const bool m_memory;
  SurfaceTarget m_target;  // a window DC's surface, origin, clip and hold
  DrawingState m_state;
  Selection<PenObject> m_pen;
  Selection<BrushObject> m_brush;
  Selection<FontObject> m_font;
  Selection<BitmapObject> m_bitmap;  // memory DCs only
  Selection<PaletteObject> m_palette;
};

}  // namespace plat
