#include "images/ScaleWeights.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

BYTE CutToByte(float value) { return static_cast<BYTE>(std::min(static_cast<int>(value), 255)); }

bool Reaches(float w1) { return w1 > kWeightEpsilon; }
bool MovesOn(float w1) { return std::fabs(w1) > kWeightEpsilon; }

// Where each pixel of one dimension lands in the other: the byte offsets of the other size's
// pixel it starts in and of the next one (both kept below `limit` pixels, so a rounding of the
// weights can never index past the rows), and its weights. A share that does not reach into the
// next pixel is stored as 0: adding 0 x v changes no sum, so the loops need no test per pixel.
struct Lane {
  int offset;
  int nextOffset;
  float w0;
  float w1;
  bool whole;  // w0 = 1 and nothing reaches on: the pixel is the source pixel as it is
};

std::vector<Lane> MakeLanes(const ScaleWeight* weights, int count, int limit) {
  std::vector<Lane> lanes(static_cast<size_t>(count));
  int index = 0;
  for (int i = 0; i < count; ++i) {
    const int here = std::min(index, limit - 1);
    const float w1 = Reaches(weights[i].w1) ? weights[i].w1 : 0.0f;
    lanes[i] = {3 * here, 3 * std::min(here + 1, limit - 1), weights[i].w0, w1,
                weights[i].w0 == 1.0f && w1 == 0.0f};
    if (MovesOn(weights[i].w1)) ++index;
  }
  return lanes;
}

// One source row into the accumulators; the row's share of the next destination row only when
// it has one.
template <bool kRowReaches>
void AccumulateRow(const BYTE* in, const std::vector<Lane>& columns, float r0, float r1,
                   float* current, float* next) {
  for (const Lane& c : columns) {
    float* here = current + c.offset;
    float* below = next + c.offset;
    // Most source pixels lie inside one destination column; only a straddling one feeds two.
    if (c.w1 == 0.0f) {
      for (int k = 0; k < 3; ++k) {
        const float v = in[k];
        here[k] += v * c.w0 * r0;
        if constexpr (kRowReaches) below[k] += v * c.w0 * r1;
      }
    } else {
      for (int k = 0; k < 3; ++k) {
        const float v = in[k];
        here[k] += v * c.w0 * r0;
        here[k + 3] += v * c.w1 * r0;
        if constexpr (kRowReaches) {
          below[k] += v * c.w0 * r1;
          below[k + 3] += v * c.w1 * r1;
        }
      }
    }
    in += 3;
  }
}

// A row that takes one source row whole (r0 = 1, nothing from the next): v x w x 1 is v x w
// exactly, and a whole lane is v itself, so most pixels of an enlargement are plain copies with
// the very values the full sum would give.
void BlendWholeRow(const BYTE* upper, const std::vector<Lane>& columns, BYTE* out) {
  for (const Lane& c : columns) {
    if (c.whole) {
      out[0] = upper[c.offset];
      out[1] = upper[c.offset + 1];
      out[2] = upper[c.offset + 2];
    } else {
      for (int k = 0; k < 3; ++k)
        out[k] = CutToByte(upper[c.offset + k] * c.w0 + upper[c.nextOffset + k] * c.w1);
    }
    out += 3;
  }
}

template <bool kRowReaches>
void BlendRow(const BYTE* upper, const BYTE* lower, const std::vector<Lane>& columns, float r0,
              float r1, BYTE* out) {
  for (const Lane& c : columns) {
    for (int k = 0; k < 3; ++k) {
      float value = upper[c.offset + k] * c.w0 * r0;
      value += upper[c.nextOffset + k] * c.w1 * r0;
      if constexpr (kRowReaches) {
        value += lower[c.offset + k] * c.w0 * r1;
        value += lower[c.nextOffset + k] * c.w1 * r1;
      }
      out[k] = CutToByte(value);
    }
    out += 3;
  }
}

}  // namespace

size_t Stride24(size_t width) { return (width * 3 + 3) & ~static_cast<size_t>(3); }

std::unique_ptr<ScaleWeight[]> MakeScaleWeights(int count, int other, BOOL bReduce) {
  if (count < 1 || other < 1) return nullptr;
  std::unique_ptr<ScaleWeight[]> weights(new (std::nothrow) ScaleWeight[count]);
  if (!weights) return nullptr;
  // Positions in units where a pixel of `count` is `other` long and one of the other size is
  // `count` long, so every boundary lies on a whole number.
  const float divisor = static_cast<float>(bReduce ? count : other);
  int b = 0;
  for (int i = 0; i < count; ++i) {
    const int e = b + other;
    ScaleWeight& w = weights[i];
    if (e > count) {
      w.w0 = static_cast<float>(count - b) / divisor;
      w.w1 = static_cast<float>(e - count) / divisor;
      b = e - count;
    } else {
      w.w0 = bReduce ? static_cast<float>(other) / static_cast<float>(count) : 1.0f;
      w.w1 = e == count ? -1.0f : 0.0f;
      b = e == count ? 0 : e;
    }
  }
  return weights;
}

void ShrinkPixels(const BYTE* pSource, WORD nSourceWidth, WORD nSourceHeight, BYTE* pDest,
                  WORD nDestWidth, WORD nDestHeight) {
  const int sw = nSourceWidth, sh = nSourceHeight, dw = nDestWidth, dh = nDestHeight;
  if (!pSource || !pDest || sw == 0 || sh == 0 || dw == 0 || dh == 0 || dw > sw || dh > sh)
    return;
  std::unique_ptr<ScaleWeight[]> columnWeights = MakeScaleWeights(sw, dw, TRUE);
  std::unique_ptr<ScaleWeight[]> rowWeights = MakeScaleWeights(sh, dh, TRUE);
  if (!columnWeights || !rowWeights) return;
  const std::vector<Lane> columns = MakeLanes(columnWeights.get(), sw, dw);
  const size_t sourceStride = Stride24(sw), destStride = Stride24(dw);

  // One spare column, so the share of a pixel that reaches into the next column always has a
  // place even at the last one.
  std::vector<float> first(3 * static_cast<size_t>(dw + 1)), second(first.size());
  float* current = first.data();
  float* next = second.data();
  int destRow = 0;
  for (int y = 0; y < sh && destRow < dh; ++y) {
    const float r0 = rowWeights[y].w0, r1 = rowWeights[y].w1;
    const BYTE* in = pSource + y * sourceStride;
    if (Reaches(r1))
      AccumulateRow<true>(in, columns, r0, r1, current, next);
    else
      AccumulateRow<false>(in, columns, r0, r1, current, next);
    if (!MovesOn(r1)) continue;
    BYTE* out = pDest + destRow * destStride;
    for (int i = 0; i < 3 * dw; ++i) out[i] = CutToByte(current[i]);
    std::fill(current, current + first.size(), 0.0f);
    std::swap(current, next);
    ++destRow;
  }
  // A source taller than 1 / kWeightEpsilon rows can have a share into the next row too small
  // to count, so the last rows are never reached: they stay black, as in a cleared target.
  for (; destRow < dh; ++destRow) std::fill_n(pDest + destRow * destStride, 3 * dw, BYTE{0});
}

void EnlargePixels(const BYTE* pSource, WORD nSourceWidth, WORD nSourceHeight, BYTE* pDest,
                   WORD nDestWidth, WORD nDestHeight) {
  const int sw = nSourceWidth, sh = nSourceHeight, dw = nDestWidth, dh = nDestHeight;
  if (!pSource || !pDest || sw == 0 || sh == 0 || dw == 0 || dh == 0 || dw < sw || dh < sh)
    return;
  std::unique_ptr<ScaleWeight[]> columnWeights = MakeScaleWeights(dw, sw, FALSE);
  std::unique_ptr<ScaleWeight[]> rowWeights = MakeScaleWeights(dh, sh, FALSE);
  if (!columnWeights || !rowWeights) return;
  const std::vector<Lane> columns = MakeLanes(columnWeights.get(), dw, sw);
  const size_t sourceStride = Stride24(sw), destStride = Stride24(dw);

  int sourceRow = 0;
  for (int y = 0; y < dh; ++y) {
    const float r0 = rowWeights[y].w0, r1 = rowWeights[y].w1;
    const BYTE* upper = pSource + sourceRow * sourceStride;
    const BYTE* lower = pSource + std::min(sourceRow + 1, sh - 1) * sourceStride;
    BYTE* out = pDest + y * destStride;
    if (Reaches(r1))
      BlendRow<true>(upper, lower, columns, r0, r1, out);
    else if (r0 == 1.0f)
      BlendWholeRow(upper, columns, out);
    else
      BlendRow<false>(upper, lower, columns, r0, r1, out);
    if (MovesOn(r1)) sourceRow = std::min(sourceRow + 1, sh - 1);
  }
}
