#pragma once
// The scalar types and constants that the filter graph's interfaces pass: times in seconds,
// window handles as integers, filter states, automation booleans and the dual-mono choices of
// the MPEG audio decoder. Plain values, usable from any thread.
#include "platform/core/Types.h"
#include "platform/ui/Messages.h"

// A time in seconds, as the automation interfaces of the graph take it.
typedef double REFTIME;

// A window handle carried as an integer, so the interfaces stay automation types.
typedef LONG_PTR OAHWND;

// The state of a graph or of one filter.
typedef LONG OAFilterState;
constexpr OAFilterState State_Stopped = 0;
constexpr OAFilterState State_Paused = 1;
constexpr OAFilterState State_Running = 2;

// Automation booleans: true is all bits set.
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;

// What the MPEG audio decoder plays from a stream of two mono programs.
constexpr ULONG AM_MPEG_AUDIO_DUAL_MERGE = 0;  // both programs mixed on both speakers
constexpr ULONG AM_MPEG_AUDIO_DUAL_LEFT = 1;   // the first program on both speakers
constexpr ULONG AM_MPEG_AUDIO_DUAL_RIGHT = 2;  // the second program on both speakers

namespace plat {

inline HWND WindowFromOaHwnd(OAHWND window) { return reinterpret_cast<HWND>(window); }
inline OAHWND OaHwndFromWindow(HWND window) { return reinterpret_cast<OAHWND>(window); }

}  // namespace plat
