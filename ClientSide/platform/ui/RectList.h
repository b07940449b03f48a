#pragma once
// An area as a list of disjoint rectangles: a window's invalid area, the visible parts a DC may
// touch. Rectangles exclude their right and bottom edges. A value type with no locking of its
// own: whoever holds one guards it.
#include <cstddef>
#include <vector>

#include "platform/core/Geometry.h"

namespace plat {

class RectList {
 public:
  // Beyond this many pieces an area is kept as its bounding box: invalidations that fragment an
  // area without end would otherwise cost more to track than to repaint.
  static constexpr size_t kMaxPieces = 32;

  RectList() = default;
  explicit RectList(const CRect& rect) { Add(rect); }

  bool IsEmpty() const { return m_rects.empty(); }
  const std::vector<CRect>& Rects() const { return m_rects; }
  // The smallest rectangle holding the whole area; empty for an empty area.
  CRect Bounds() const;
  bool Contains(POINT point) const;

  void Clear() { m_rects.clear(); }
  void Add(const CRect& rect);
  void Add(const RectList& other);
  void Subtract(const CRect& rect);
  void Intersect(const CRect& rect);
  void Intersect(const RectList& other);
  void Offset(int dx, int dy);

 private:
  std::vector<CRect> m_rects;  // disjoint, none empty
};

}  // namespace plat
