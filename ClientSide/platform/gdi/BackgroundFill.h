#pragma once
// Fills a rectangle with the DC's background colour, clipped as any drawing is: the opaque
// background of a text call without its text, which the class library's FillSolidRect uses.
#include "platform/core/Geometry.h"

namespace plat {

// FALSE for an unknown DC. The rectangle is put in order first.
BOOL FillWithBackground(HDC dc, const RECT& rect);

}  // namespace plat
