#pragma once
// The graph's time unit: every position and duration passes through a signed 64-bit count of
// 100-nanosecond units on its way to and from seconds, and the bar's whole seconds. Pure
// functions; any thread.
#include <cmath>
#include <limits>

#include "platform/core/Types.h"

namespace plat {

constexpr double kRefTimeUnitsPerSecond = 10000000.0;

// Seconds to units, cut toward zero. A host may hand any double (-1e18 s, an infinity) and a
// cast of one that does not fit is undefined, so the count is held within its range; NaN is 0.
inline LONGLONG SecondsToRefTime(double seconds) {
  using Limits = std::numeric_limits<LONGLONG>;
  if (std::isnan(seconds)) return 0;
  const double units = seconds * kRefTimeUnitsPerSecond;
  // -2^63 is exact as a double and fits; 2^63, the nearest double to the largest count, does not.
  if (units <= static_cast<double>(Limits::min())) return Limits::min();
  if (units >= -static_cast<double>(Limits::min())) return Limits::max();
  return static_cast<LONGLONG>(units);
}
inline double RefTimeToSeconds(LONGLONG units) {
  return static_cast<double>(units) / kRefTimeUnitsPerSecond;
}
// A time in seconds as it comes out of the unit count.
inline double ThroughRefTime(double seconds) { return RefTimeToSeconds(SecondsToRefTime(seconds)); }

// The whole seconds of a time for the bar, the countdown and the parent's notes: truncated and
// held within LONG's range (NaN is 0), for the same reason.
inline LONG WholeSeconds(double seconds) {
  using Limits = std::numeric_limits<LONG>;
  if (std::isnan(seconds)) return 0;
  const double whole = std::trunc(seconds);
  if (whole <= static_cast<double>(Limits::min())) return Limits::min();
  if (whole >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<LONG>(whole);
}

}  // namespace plat
