#pragma once
// Pixel rearrangements around the JPEG library: red and blue exchanged, rows turned upside down
// (an RGB top-down buffer becomes the BGR bottom-up rows of a 24-bit DIB), and a packed DIB of
// any common depth unpacked into RGB top-down rows for the encoder. Stateless; any thread, on
// buffers the caller owns.
#include <cstddef>

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// Exchanges bytes 0 and 2 of every 3-byte pixel. FALSE only for a null buffer.
BOOL SwapRedBlue(BYTE* pBuffer, UINT nWidth, UINT nHeight);

// Exchanges row i with row (rows - 1 - i); an odd middle row stays. FALSE for a null buffer or
// when the scratch rows cannot be had.
BOOL FlipRows(BYTE* pBuffer, UINT nBytesPerRow, UINT nRows);

// Fills nRows target rows (top-down, each width x 3 bytes of red, green, blue) from the packed
// DIB of nDibBytes bytes: target row i comes from the DIB's row (height - 1 - i). Depths 1, 4, 8,
// 16 (5-5-5 or bit fields), 24 and 32. FALSE with "Invalid input data" for missing arguments, a
// row count above the DIB's height or a DIB larger than its block, and "Invalid bitmap bit count"
// for other depths.
BOOL DibToRgbRows(const BYTE* pDib, size_t nDibBytes, UINT nRows, BYTE** ppRows,
                  CString* pError);

// The same for target rows nFirstRow to nFirstRow + nRows - 1 only, into ppRows[0] onwards, so
// an encoder can fill a few rows at a time; a range past the DIB's height is "Invalid input data".
BOOL DibToRgbRowRange(const BYTE* pDib, size_t nDibBytes, UINT nFirstRow, UINT nRows,
                      BYTE** ppRows, CString* pError);
