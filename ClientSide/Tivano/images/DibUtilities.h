#pragma once
// Conversions between packed DIBs and screen bitmaps, and the scaling of a screen bitmap, all on
// the screen's device context. Stateless; any thread. The caller owns every result: a screen
// bitmap goes with DeleteObject, a packed DIB block with GlobalFree.
#include <cstddef>

#include "platform/core/GlobalMemory.h"
#include "platform/core/Types.h"
#include "platform/gdi/GdiTypes.h"

// A screen bitmap of the packed DIB of nDibBytes bytes (header, colour table, bottom-up rows);
// null when the DIB is malformed or claims more than its block holds.
HBITMAP DibToBitmap(const BYTE* pDib, size_t nDibBytes);

// A new screen bitmap of nWidth x nHeight with the bitmap's picture scaled exactly (see
// ScaleWeights.h); null when one dimension grows while the other shrinks, for a zero size and
// when memory is lacking.
HBITMAP ScaleBitmap(HBITMAP hBitmap, WORD nWidth, WORD nHeight);

// The bitmap as a packed DIB in a moveable global block, with the colour table of the palette
// (null: the default palette) for 8 bits a pixel or fewer; null for BI_BITFIELDS and on failure.
HGLOBAL BitmapToDib(HBITMAP hBitmap, DWORD dwCompression, HPALETTE hPalette);

// A 24-bit bottom-up header of the size, its image size that of 4-byte-aligned rows.
BITMAPINFOHEADER MakeBitmapInfo24(int nWidth, int nHeight);
