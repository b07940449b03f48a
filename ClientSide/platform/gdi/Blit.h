#pragma once
// The plain copy of BitBlt between two canvases, clipped to the target's visible part and to
// the source surface, with the platform's conversions between colour and monochrome. The
// caller holds both surfaces' mutexes.
#include "platform/gdi/Canvas.h"

namespace plat {

// How a pixel changes on the way: none between bitmaps of one kind; colour to monochrome makes
// the source's background colour white and every other colour black; monochrome to colour
// makes black the target's text colour and white its background colour.
struct BlitColours {
  COLORREF sourceBackground;
  COLORREF targetText;
  COLORREF targetBackground;
};

// Copies the source pixels at `from` (source DC coordinates) onwards into `area` (target DC
// coordinates). Source and target may be the same surface, overlapping.
void CopyArea(Canvas& target, const CRect& area, const Canvas& source, CPoint from,
              const BlitColours& colours);

}  // namespace plat
