#pragma once
// Copies a rectangle of pixels from one surface to another, clipped to both, for the presenters
// that keep their own picture of the screen. The caller holds whatever locks guard the surfaces.
#include "platform/core/Geometry.h"
#include "platform/gdi/Surface.h"

namespace plat {

// Copies `from` (source coordinates) so that its top-left pixel lands at `to` in `target`.
void CopyPixels(Surface& target, CPoint to, const Surface& source, const CRect& from);

}  // namespace plat
