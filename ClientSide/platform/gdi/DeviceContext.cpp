/*
 * Builds device contexts, registers them in the handle table and keeps their selections in step
 * with it. Creation selects the stock objects first and inserts the DC last, so a handle is given
 * out only for a DC that has its required objects. Later selections go through Swap, which lets
 * the table accept or refuse the change before the slot is altered. Drawing code gets a Canvas
 * made from the current surface, origin and visible rectangles, which come from the window target
 * or from the selected bitmap. Retire must run when a DC is dropped, because the table's selection
 * counts are given back there.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/GdiTable.h"
#include "platform/gdi/StockObjects.h"

namespace plat {
namespace {

// The cast to T is unchecked, so callers must have established the object's kind first: Select by
// its switch, SelectPalette by ResolveAs.
template <typename T>
bool Swap(Selection<T>& slot, void* handle, const std::shared_ptr<GdiObject>& object,
          void** previous) {
  // The table is asked before anything changes, so a refusal leaves both the slot and `previous`
  // as they were.
  if (!GdiTable::Instance().Exchange(handle, slot.handle)) return false;
  if (previous) *previous = slot.handle;
  slot.handle = handle;
  slot.object = std::static_pointer_cast<T>(object);
  return true;
}

}  // namespace

DeviceContext::DeviceContext(bool memory, SurfaceTarget target)
    : GdiObject(kKind), m_memory(memory), m_target(std::move(target)) {}

HDC DeviceContext::CreateOnSurface(SurfaceTarget target) {
  if (!target.surface) return nullptr;
  std::shared_ptr<DeviceContext> dc(new DeviceContext(false, std::move(target)));
  if (!dc->SelectStock()) {
    // Some stock objects may already be selected at this point. Dropping the pointer alone would
    // leave their counts in the table.
    dc->Retire();
    return nullptr;
  }
  return static_cast<HDC>(GdiTable::Instance().Insert(dc));
}

HDC DeviceContext::CreateMemory() {
  std::shared_ptr<DeviceContext> dc(new DeviceContext(true, SurfaceTarget{}));
  if (!dc->SelectStock()) {
    dc->Retire();
    return nullptr;
  }
  return static_cast<HDC>(GdiTable::Instance().Insert(dc));
}

std::shared_ptr<DeviceContext> DeviceContext::Find(HDC dc) {
  return GdiTable::Instance().ResolveAs<DeviceContext>(dc);
}

bool DeviceContext::SelectStock() {
  // Without any installed face the DC still draws everything but text.
  if (void* font = StockObject(SYSTEM_FONT)) Select(font, nullptr);
  // The palette needs its own call because Select rejects palettes. A failure in this chain stops
  // creation, unlike a missing font.
  bool selected = Select(StockObject(WHITE_BRUSH), nullptr) &&
                  Select(StockObject(BLACK_PEN), nullptr) &&
                  SelectPalette(StockObject(DEFAULT_PALETTE), nullptr);
  // After this a memory DC has a bitmap object, which CurrentSurface and VisibleRects dereference
  // without a check.
  return selected && (!m_memory || Select(StockBitmap(), nullptr));
}

bool DeviceContext::Monochrome() const {
  return m_memory && m_bitmap.object && m_bitmap.object->format == BitmapFormat::Monochrome;
}

bool DeviceContext::Select(void* handle, void** previous) {
  std::shared_ptr<GdiObject> object = GdiTable::Instance().Resolve(handle);
  if (!object) return false;
  switch (object->Kind()) {
    case GdiKind::Pen:
      return Swap(m_pen, handle, object, previous);
    case GdiKind::Brush:
      return Swap(m_brush, handle, object, previous);
    case GdiKind::Font:
      return Swap(m_font, handle, object, previous);
    case GdiKind::Bitmap:
      // A window DC draws on its window; only a memory DC takes a bitmap.
      return m_memory && Swap(m_bitmap, handle, object, previous);
    case GdiKind::DeviceContext:
    case GdiKind::Palette:
      break;
  }
  return false;
}

bool DeviceContext::SelectPalette(void* handle, void** previous) {
  std::shared_ptr<PaletteObject> palette = GdiTable::Instance().ResolveAs<PaletteObject>(handle);
  return palette && Swap(m_palette, handle, palette, previous);
}

std::shared_ptr<Surface> DeviceContext::CurrentSurface() const {
  return m_memory ? m_bitmap.object->surface : m_target.surface;
}

std::vector<CRect> DeviceContext::VisibleRects() const {
  if (!m_memory) return m_target.clip;
  const Surface& surface = *m_bitmap.object->surface;
  return {CRect(0, 0, surface.Width(), surface.Height())};
}

Canvas DeviceContext::Describe() const {
  return Canvas(*CurrentSurface(), m_memory ? CPoint() : m_target.origin, VisibleRects(),
                Monochrome());
}

LockedCanvas DeviceContext::Lock() const {
  return LockedCanvas(CurrentSurface(), m_memory ? CPoint() : m_target.origin, VisibleRects(),
                      Monochrome());
}

CRect DeviceContext::ClipBox(size_t* rectangles) const {
  Canvas canvas = Describe();
  *rectangles = canvas.Clip().size();
  return canvas.Bounds();
}

void DeviceContext::Retire() {
  // The objects themselves stay referenced until the DC goes, so a call already under way on
  // another thread still finds a surface; only the table's selection counts end here.
  GdiTable& table = GdiTable::Instance();
  // Null handles are skipped, such as the bitmap of a window DC or a font that was not available.
  // Clearing each handle afterwards means a second call releases nothing twice.
  for (void** handle : {&m_pen.handle, &m_brush.handle, &m_font.handle, &m_bitmap.handle,
                        &m_palette.handle}) {
    if (*handle) table.Release(*handle);
    *handle = nullptr;
  }
  if (m_target.hold.owns_lock()) m_target.hold.unlock();
}

}  // namespace plat
