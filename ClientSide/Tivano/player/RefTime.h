#pragma once
// The graph's time unit: every position and duration passes through a signed 64-bit count of
// 100-nanosecond units on its way to and from seconds. Pure functions; any thread.
#include "platform/core/Types.h"

namespace plat {

constexpr double kRefTimeUnitsPerSecond = 10000000.0;

// Seconds to units, cut toward zero.
inline LONGLONG SecondsToRefTime(double seconds) {
  return static_cast<LONGLONG>(seconds * kRefTimeUnitsPerSecond);
}
inline double RefTimeToSeconds(LONGLONG units) {
  return static_cast<double>(units) / kRefTimeUnitsPerSecond;
}
// A time in seconds as it comes out of the unit count.
inline double ThroughRefTime(double seconds) { return RefTimeToSeconds(SecondsToRefTime(seconds)); }

}  // namespace plat
