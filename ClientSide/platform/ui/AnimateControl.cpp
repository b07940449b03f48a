// The animation class: shows the frames of a module's clip (AnimationClip), centred with
// ACS_CENTER, played on the control's own timer at the clip's frame rate from one frame to
// another, a number of times or endlessly. The control is transparent to the mouse.
#include <algorithm>

#include "platform/gdi/CDC.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

// SetTimer, KillTimer and the WM_TIMER case must agree on this id; a WM_TIMER with another id is
// dropped without effect.
constexpr UINT_PTR kFrameTimer = 1;

// While a clip plays, `frame` stays between `from` and `to`, and Play has checked both against the
// clip. Open changes `clip` and resets `frame` together, so the index never outlives the clip it
// belongs to.
struct AnimateState {
  const AnimationClip* clip = nullptr;  // the module's; valid while the module is registered
  int frame = 0;
  int from = 0;
  int to = 0;
  int repeatsLeft = 0;  // -1: endless
  bool playing = false;
};

ControlStates<AnimateState>& States() {
  static ControlStates<AnimateState> states;
  return states;
}

void StopPlaying(HWND window, AnimateState& state) {
  if (state.playing) KillTimer(window, kFrameTimer);
  state.playing = false;
}

// Reads pixels as four bytes each, blue, green, red and one ignored byte, in rows from the top
// without padding. `frame` is not checked here, so the caller must pass a valid index.
void DrawFrame(CDC& dc, const AnimationClip& clip, int frame, int left, int top) {
  const std::vector<uint8_t>& pixels = clip.frames[static_cast<size_t>(frame)];
  for (int y = 0; y < clip.height; ++y) {
    // Runs of one colour go as one fill.
    int x = 0;
    while (x < clip.width) {
      const uint8_t* pixel = &pixels[(static_cast<size_t>(y) * clip.width + x) * 4];
      COLORREF color = RGB(pixel[2], pixel[1], pixel[0]);
      int end = x + 1;
      // A row coloured A A A B B becomes two fills, one at x 0 three pixels wide and one at x 3
      // two pixels wide.
      while (end < clip.width) {
        const uint8_t* next = &pixels[(static_cast<size_t>(y) * clip.width + end) * 4];
        if (RGB(next[2], next[1], next[0]) != color) break;
        ++end;
      }
      dc.FillSolidRect(left + x, top + y, end - x, 1, color);
      x = end;
    }
  }
}

void Paint(HWND window, const AnimateState& state) {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(window, &paint);
  if (!hdc) return;
  CDC* dc = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(window, &client);
  // WM_ERASEBKGND reports the background as done without drawing it, so this fill is what covers
  // the area around the frame.
  dc->FillSolidRect(&client, kFaceColor);
  if (state.clip && !state.clip->frames.empty()) {
    int left = 0, top = 0;
    if (GetWindowLongPtrA(window, GWL_STYLE) & ACS_CENTER) {
      // A 60-pixel clip in a 100-pixel client starts at 20; a 140-pixel clip starts at -20 and
      // loses the same amount on both sides.
      left = (client.Width() - state.clip->width) / 2;
      top = (client.Height() - state.clip->height) / 2;
    }
    DrawFrame(*dc, *state.clip, state.frame, left, top);
  }
  EndPaint(window, &paint);
}

BOOL Open(HWND window, AnimateState& state, LPARAM name) {
  // The timer stops before the clip is replaced, so no tick applies the old range to a new clip.
  // After a failed open the control is left with no clip.
  StopPlaying(window, state);
  state.clip = nullptr;
  state.frame = 0;
  InvalidateRect(window, nullptr, FALSE);
  // A zero name is the close request and counts as success.
  if (!name) return TRUE;
  LPCSTR resource = reinterpret_cast<LPCSTR>(name);
  if (!IS_INTRESOURCE(resource)) return FALSE;
  const AnimationClip* clip =
      FindAnimationClip(AfxGetResourceHandle(), static_cast<UINT>(reinterpret_cast<uintptr_t>(resource)));
  if (!clip || clip->frames.empty()) return FALSE;
  state.clip = clip;
  // Goes back through the window procedure to Play, with endless repeats and the range 0 to last.
  // Its result is ignored, so Open still reports success if the timer does not start.
  if (GetWindowLongPtrA(window, GWL_STYLE) & ACS_AUTOPLAY) SendMessageA(window, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF));
  return TRUE;
}

// Everything is checked before the running playback is touched: a bad range or a count of 0 leaves
// it going as it was.
BOOL Play(HWND window, AnimateState& state, WPARAM repeats, LPARAM range) {
  if (!state.clip) return FALSE;
  int last = static_cast<int>(state.clip->frames.size()) - 1;
  int from = LOWORD(static_cast<DWORD>(range));
  int to = HIWORD(static_cast<DWORD>(range));
  // Only `to` has this shorthand; `from` is taken as a plain frame number.
  if (to == 0xFFFF) to = last;
  if (from > last || to > last || from > to) return FALSE;
  int count = static_cast<int>(static_cast<intptr_t>(repeats));
  if (count == 0) return TRUE;
  StopPlaying(window, state);
  state.from = from;
  state.to = to;
  state.frame = from;
  state.repeatsLeft = count < 0 ? -1 : count;
  InvalidateRect(window, nullptr, FALSE);
  // The clip's frame time is raised to the smallest interval a timer accepts, so a clip with 0 ms
  // still plays.
  state.playing = SetTimer(window, kFrameTimer, std::max<DWORD>(state.clip->frameMs, USER_TIMER_MINIMUM), nullptr) != 0;
  return state.playing ? TRUE : FALSE;
}

// With `from` 2, `to` 4 and two repeats the frames are 2 3 4 2 3 4; the tick after that brings
// `repeatsLeft` to 0 and stops, leaving frame 4 on show. An endless -1 is tested first and so
// never counted down.
void Tick(HWND window, AnimateState& state) {
  if (!state.playing || !state.clip) return;
  if (state.frame < state.to) {
    ++state.frame;
  } else if (state.repeatsLeft < 0 || --state.repeatsLeft > 0) {
    state.frame = state.from;
  } else {
    StopPlaying(window, state);
    return;
  }
  InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

LRESULT AnimateProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = States().ForMessage(window, message);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_TIMER:
      if (wParam == kFrameTimer) Tick(window, *state);
      return 0;
    case WM_DESTROY: StopPlaying(window, *state); break;
    case ACM_OPENA: return Open(window, *state, lParam);
    case ACM_PLAY: return Play(window, *state, wParam, lParam);
    case ACM_STOP: StopPlaying(window, *state); return TRUE;
    case ACM_ISPLAYING: return state->playing ? TRUE : FALSE;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
