#pragma once
// The DIB functions for callers that know how many bytes their header, colour table and pixels
// really occupy (a file read into memory, a packed DIB in a global block). Every size and offset
// the header implies is checked against those counts, with overflow checks, before a byte is
// read or written: a header that claims more than its buffer holds is refused (0 or null).
// Same threads and results as the functions of WinGdi.h, which call these.
#include <cstddef>

#include "platform/gdi/GdiTypes.h"

namespace plat {

// A bitmap compatible with `dc` of the header's size, initialised from `bits` (CBM_INIT,
// DIB_RGB_COLORS). `infoBytes` covers the header and its colour table or masks.
HBITMAP CreateDIBitmapChecked(HDC dc, const BITMAPINFO* info, size_t infoBytes, const void* bits,
                              size_t bitsBytes);

int SetDIBitsChecked(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                     size_t bitsBytes, const BITMAPINFO* info, size_t infoBytes, UINT usage);

// With null `bits` it completes the header (and the colour table or masks) only.
int GetDIBitsChecked(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits,
                     size_t bitsBytes, BITMAPINFO* info, size_t infoBytes, UINT usage);

}  // namespace plat
