#include "platform/ui/RectList.h"

namespace plat {
namespace {

// The parts of `from` outside `cut`, as up to four rectangles: a band above, one below, and the
// pieces left and right of `cut` between them.
void AppendDifference(const CRect& from, const CRect& cut, std::vector<CRect>& out) {
  CRect overlap;
  if (!overlap.IntersectRect(from, cut)) {
    out.push_back(from);
    return;
  }
  if (from.top < overlap.top) out.emplace_back(from.left, from.top, from.right, overlap.top);
  if (overlap.bottom < from.bottom) out.emplace_back(from.left, overlap.bottom, from.right, from.bottom);
  if (from.left < overlap.left) out.emplace_back(from.left, overlap.top, overlap.left, overlap.bottom);
  if (overlap.right < from.right) out.emplace_back(overlap.right, overlap.top, from.right, overlap.bottom);
}

}  // namespace

CRect RectList::Bounds() const {
  CRect bounds;
  for (const CRect& rect : m_rects) bounds.UnionRect(bounds, rect);
  return bounds;
}

bool RectList::Contains(POINT point) const {
  for (const CRect& rect : m_rects)
    if (rect.PtInRect(point)) return true;
  return false;
}

void RectList::Add(const CRect& rect) {
  if (rect.IsRectEmpty()) return;
  // The new rectangle goes in whole; the old pieces give up what it covers, so they stay disjoint.
  Subtract(rect);
  m_rects.push_back(rect);
  if (m_rects.size() > kMaxPieces) {
    CRect bounds = Bounds();
    m_rects.assign(1, bounds);
  }
}

void RectList::Add(const RectList& other) {
  for (const CRect& rect : other.m_rects) Add(rect);
}

void RectList::Subtract(const CRect& rect) {
  if (rect.IsRectEmpty() || m_rects.empty()) return;
  std::vector<CRect> rest;
  for (const CRect& piece : m_rects) AppendDifference(piece, rect, rest);
  m_rects = std::move(rest);
}

void RectList::Intersect(const CRect& rect) {
  std::vector<CRect> kept;
  for (const CRect& piece : m_rects) {
    CRect overlap;
    if (overlap.IntersectRect(piece, rect)) kept.push_back(overlap);
  }
  m_rects = std::move(kept);
}

void RectList::Intersect(const RectList& other) {
  // Both lists are disjoint, so the pairwise overlaps are disjoint too.
  std::vector<CRect> kept;
  for (const CRect& mine : m_rects) {
    for (const CRect& theirs : other.m_rects) {
      CRect overlap;
      if (overlap.IntersectRect(mine, theirs)) kept.push_back(overlap);
    }
  }
  m_rects = std::move(kept);
}

void RectList::Offset(int dx, int dy) {
  for (CRect& rect : m_rects) rect.OffsetRect(dx, dy);
}

}  // namespace plat
