#pragma once
// The exact area-weighted scaler of 24-bit rows: per pixel of one dimension a pair of weights
// says how much of it falls in the current pixel of the other size and how much in the next.
// Single precision throughout, values cut toward zero, as the pictures saved before were made.
// Stateless; any thread, on buffers the caller owns.
#include <cstddef>
#include <memory>

#include "platform/core/Types.h"

struct ScaleWeight {
  float w0;  // the share in the current pixel of the other size
  // > kWeightEpsilon: the share that reaches into the next pixel; -1: the pixel ends exactly on
  // a boundary; 0: neither. |w1| > kWeightEpsilon moves on to the next pixel of the other size.
  float w1;
};

constexpr float kWeightEpsilon = 0.0001f;

// Bytes per 24-bit work row: width x 3 rounded up to a multiple of 4.
size_t Stride24(size_t width);

// One pair per pixel of `count` against `other` pixels of the other size: over the source pixels
// when reducing (count = source size), over the destination pixels when enlarging. Null for a
// size below 1.
std::unique_ptr<ScaleWeight[]> MakeScaleWeights(int count, int other, BOOL bReduce);

// Both take 24-bit work rows (Stride24) of the given sizes; the destination is written whole.
// ShrinkPixels is for a destination no larger in either dimension, EnlargePixels for one no
// smaller in either; other sizes, or a null buffer or zero size, write nothing.
void ShrinkPixels(const BYTE* pSource, WORD nSourceWidth, WORD nSourceHeight, BYTE* pDest,
                  WORD nDestWidth, WORD nDestHeight);
void EnlargePixels(const BYTE* pSource, WORD nSourceWidth, WORD nSourceHeight, BYTE* pDest,
                   WORD nDestWidth, WORD nDestHeight);
