#pragma once
// A saved frame written without the round trip through screen bitmaps, for the frames the video
// renderer hands out: 24 or 32 bits a pixel, a 40-byte header, no colour table. The round trip
// gives such pixels back unchanged (a screen pixel holds blue, green and red, and the scaler
// works on those same three bytes), so the file's bytes are those of the full route, without
// its conversions, its zeroed bitmaps and its 1:1 scaling pass. Stateless; any thread.
#include <cstddef>
#include <optional>

#include "platform/core/Types.h"

// The result of the save when the frame and the size are ones this route takes; nothing for
// every other DIB or size, which must take the full route (and fail there as it would).
std::optional<BOOL> SaveFrameDirectly(const BYTE* pDib, size_t nDibBytes, WORD nWidth,
                                      WORD nHeight, int nQuality, LPCSTR pszPath);
