#pragma once
// JPEG files in and out through libjpeg: a JPEG file read into an RGB top-down buffer for the
// logo, and a packed DIB written as a baseline JPEG for a saved frame. Stateless; any thread. A
// broken file gives a result (null, FALSE) and never ends the process.
#include <cstddef>

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// Width x height x 3 bytes (red, green, blue, rows top-down, no padding) that the receiver frees
// with delete[], and the size in *pWidth and *pHeight; null, with 0 x 0, when the file cannot be
// opened (the user is told), the memory cannot be had (likewise), or the file is corrupt,
// truncated, has more than a few hundred scans or declares more pixels than it could hold.
BYTE* ReadJpegFile(LPCSTR pszPath, UINT* pWidth, UINT* pHeight);

// Writes the packed DIB of nDibBytes bytes at the quality (0 to 100) as a baseline JPEG file at
// the path. On FALSE *pError says why ("Invalid input data", "Invalid bitmap bit count",
// "Cannot open " and the path), or stays empty when the library failed; no half-written file is
// left behind.
BOOL WriteDibAsJpeg(const BYTE* pDib, size_t nDibBytes, int nQuality, LPCSTR pszPath,
                    CString* pError);
