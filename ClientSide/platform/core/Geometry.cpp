/*
 * Integer scaling and rectangle arithmetic. The two combining methods store their result in the
 * rectangle itself and return whether it is non-empty, resetting it when it is not.
 */
#include "platform/core/Geometry.h"

#include <algorithm>
#include <cstdlib>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long product = static_cast<long long>(a) * b;
  // Adding half the divisor to the magnitude rounds halves away from zero: 5 * 3 / 2 gives (15 +
  // 1) / 2 = 8, and -5 * 3 / 2 gives -8.
  long long magnitude = (std::llabs(product) + std::llabs(static_cast<long long>(c)) / 2) /
                        std::llabs(static_cast<long long>(c));
  bool negative = (product < 0) != (c < 0);
  long long result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

BOOL CRect::IntersectRect(const RECT& a, const RECT& b) {
  SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom));
  if (IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  return TRUE;
}

BOOL CRect::UnionRect(const RECT& a, const RECT& b) {
  const CRect ra(a), rb(b);
  // An empty operand is ignored, so its coordinates cannot stretch the union.
  if (ra.IsRectEmpty()) {
    *this = rb;
  } else if (rb.IsRectEmpty()) {
    *this = ra;
  } else {
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
  }
  if (IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  return TRUE;
}

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}
