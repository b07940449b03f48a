// The trackbar class: a thumb on a channel between a minimum and a maximum (vertical with
// TBS_VERT, the minimum at the top). Every user action tells the parent through WM_VSCROLL (or
// WM_HSCROLL) as the platform does: TB_THUMBTRACK for each step of a drag, TB_THUMBPOSITION at
// its end; TB_PAGEUP/TB_PAGEDOWN for a press on the channel; TB_LINEUP/TB_LINEDOWN, TB_PAGEUP/
// TB_PAGEDOWN, TB_TOP/TB_BOTTOM for the keys; and TB_ENDTRACK when the button or key is released.
#include <algorithm>

#include "platform/gdi/CDC.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

// Odd, so the thumb has a true centre pixel with five on either side. With the centre no nearer
// than kEndMargin to the start of the control, a thumb at the minimum begins 3 pixels in (8 - 5).
constexpr int kThumbLength = 11;   // along the channel
constexpr int kThumbBreadth = 21;  // across it
constexpr int kEndMargin = 8;      // from the control's ends to the channel's ends
// A held press on the channel pages again after a pause, then at a steady rate.
constexpr UINT_PTR kPageTimer = 1;
// The first wait is longer than the later ones, so a plain click moves one page and only a press
// that is really held starts repeating.
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;

// What one trackbar remembers between messages. The minimum must not exceed the maximum and the
// position must lie between them, since std::clamp needs ordered bounds; the range messages and
// MoveTo keep it so. A press sets either dragging or paging, and the button's release or a lost
// capture clears both.
struct TrackbarState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int lineSize = 1;
  int pageSize = 20;
  bool dragging = false;
  int grabOffset = 0;   // from the thumb's centre to where it was grabbed, along the channel
  bool paging = false;  // the button went down on the channel
  int pagePoint = 0;    // where the pointer is along the channel while paging
  int pageDirection = 0;  // -1 towards the minimum, +1 towards the maximum
  bool keyDown = false;
  bool focused = false;
};

ControlStates<TrackbarState>& States() {
  static ControlStates<TrackbarState> states;
  return states;
}

bool IsVertical(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & TBS_VERT) != 0; }

// Along and across the channel, whichever way the trackbar lies.
int Along(HWND window, CPoint point) { return IsVertical(window) ? point.y : point.x; }
int Length(HWND window, const CRect& client) { return IsVertical(window) ? client.Height() : client.Width(); }
int Breadth(HWND window, const CRect& client) { return IsVertical(window) ? client.Width() : client.Height(); }
// Builds a rectangle from channel coordinates, swapping the axes for a vertical trackbar, so the
// geometry below is worked out once for both directions.
CRect Oriented(HWND window, int alongStart, int acrossStart, int alongSize, int acrossSize) {
  if (IsVertical(window)) return CRect(acrossStart, alongStart, acrossStart + acrossSize, alongStart + alongSize);
  return CRect(alongStart, acrossStart, alongStart + alongSize, acrossStart + acrossSize);
}

int ChannelStart() { return kEndMargin; }
// Kept at least one pixel past the start, however small the control, because PositionAt divides by
// the channel's length. A client 216 pixels long has its channel from 8 to 208.
int ChannelEnd(HWND window) {
  CRect client;
  GetClientRect(window, &client);
  return std::max(ChannelStart() + 1, Length(window, client) - kEndMargin);
}

// Scales the position onto the channel: in a 216-pixel client with range 0 to 100, position 25
// lies at 8 + 25 * 200 / 100 = 58. An empty range puts the thumb at the start, which also avoids a
// division by zero.
int CentreOf(HWND window, const TrackbarState& state) {
  int span = state.maximum - state.minimum;
  if (span <= 0) return ChannelStart();
  return ChannelStart() + MulDiv(state.position - state.minimum, ChannelEnd(window) - ChannelStart(), span);
}

CRect ThumbRect(HWND window, const TrackbarState& state) {
  CRect client;
  GetClientRect(window, &client);
  // Leaves at least 2 pixels free on each side in a narrow control: a breadth of 30 gives the full
  // 21, a breadth of 20 gives 16.
  int breadth = std::min(kThumbBreadth, Breadth(window, client) - 4);
  int across = (Breadth(window, client) - breadth) / 2;
  return Oriented(window, CentreOf(window, state) - kThumbLength / 2, across, kThumbLength, breadth);
}

CRect ChannelRect(HWND window) {
  CRect client;
  GetClientRect(window, &client);
  int across = Breadth(window, client) / 2 - 2;
  // Drawn 2 pixels longer at both ends than the thumb centre's travel, and 4 pixels thick.
  return Oriented(window, ChannelStart() - 2, across, ChannelEnd(window) - ChannelStart() + 4, 4);
}

// The inverse of CentreOf: with the channel from 8 to 208 and range 0 to 100, pixel 58 gives 25. A
// pointer past an end, as the capture allows, is held to the limit: pixel 300 would give 146 and
// becomes 100.
int PositionAt(HWND window, const TrackbarState& state, int along) {
  int length = ChannelEnd(window) - ChannelStart();
  int value = state.minimum + MulDiv(along - ChannelStart(), state.maximum - state.minimum, length);
  return std::clamp(value, state.minimum, state.maximum);
}

// Sent synchronously, so the parent's handler has run, and may have sent messages back to this
// trackbar, before this returns. Only the low 16 bits of the position fit in wParam, so -1 arrives
// as 65535; TBM_GETPOS gives the full value. The window in lParam lets a parent tell several
// trackbars apart.
void Notify(HWND window, WORD code, int position) {
  HWND parent = GetParent(window);
  if (!parent) return;
  SendMessageA(parent, IsVertical(window) ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(window));
}

// Changes the position without telling the parent, so TBM_SETPOS stays silent; the handlers of
// user actions call Notify themselves, after this, to report the clamped value.
void MoveTo(HWND window, TrackbarState& state, int position) {
  position = std::clamp(position, state.minimum, state.maximum);
  if (position == state.position) return;
  state.position = position;
  InvalidateRect(window, nullptr, FALSE);
}

void Paint(HWND window, const TrackbarState& state) {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(window, &paint);
  if (!hdc) return;
  CDC* dc = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(window, &client);
  // Covers the whole client area first, which is why WM_ERASEBKGND has nothing to do and the
  // invalidations ask for no erase. The thumb must come after the channel it lies on.
  dc->FillSolidRect(&client, kFaceColor);
  CRect channel = ChannelRect(window);
  DrawEdge(*dc, channel, Edge::Sunken);
  CRect thumb = ThumbRect(window, state);
  dc->FillSolidRect(&thumb, kFaceColor);
  DrawEdge(*dc, thumb, Edge::Raised);
  if (!IsWindowEnabled(window)) {
    // A disabled thumb shows hatched, so it reads as one that cannot be moved.
    for (int y = thumb.top + 2; y < thumb.bottom - 2; ++y)
      for (int x = thumb.left + 2 + (y & 1); x < thumb.right - 2; x += 2) dc->FillSolidRect(x, y, 1, 1, kHighlightColor);
  }
  if (state.focused) DrawFocusRectangle(*dc, client);
  EndPaint(window, &paint);
}

bool KeyDown(HWND window, TrackbarState& state, UINT key) {
  WORD code;
  int target;
  switch (key) {
    case VK_UP:
    case VK_LEFT: code = TB_LINEUP; target = state.position - state.lineSize; break;
    case VK_DOWN:
    case VK_RIGHT: code = TB_LINEDOWN; target = state.position + state.lineSize; break;
    case VK_PRIOR: code = TB_PAGEUP; target = state.position - state.pageSize; break;
    case VK_NEXT: code = TB_PAGEDOWN; target = state.position + state.pageSize; break;
    case VK_HOME: code = TB_TOP; target = state.minimum; break;
    case VK_END: code = TB_BOTTOM; target = state.maximum; break;
    default: return false;
  }
  // Makes the next WM_KEYUP send TB_ENDTRACK. A key held down comes through here for each repeat,
  // but its end is reported once.
  state.keyDown = true;
  MoveTo(window, state, target);
  // Sent even when the position could not move, as with VK_END at the maximum. From 95 with a page
  // of 20, VK_NEXT aims at 115 and reports 100.
  Notify(window, code, state.position);
  return true;
}

// The coordinates are read as signed, since with the capture held the pointer can be left of or
// above the client area.
CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// One page in the direction the press began.
void Page(HWND window, TrackbarState& state) {
  MoveTo(window, state, state.position + state.pageDirection * state.pageSize);
  Notify(window, state.pageDirection < 0 ? TB_PAGEUP : TB_PAGEDOWN, state.position);
}

// A held press pages on while the pointer is still beyond the thumb's centre that way.
bool PointerBeyondThumb(HWND window, const TrackbarState& state) {
  // With 2 pixels to a unit and pages of 20, a press at pixel 100 with the centre at 58 pages to
  // 98, then to 138, and stops there, past the pointer. The timer goes on, so paging resumes if
  // the pointer moves further on.
  int centre = CentreOf(window, state);
  return state.pageDirection < 0 ? state.pagePoint < centre : state.pagePoint > centre;
}

void StopPaging(HWND window, TrackbarState& state) {
  if (!state.paging) return;
  state.paging = false;
  KillTimer(window, kPageTimer);
}

}  // namespace

LRESULT TrackbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = States().ForMessage(window, message);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    // Asks the dialog's key handling to leave the arrow keys to the trackbar instead of moving the
    // focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(window, *state); return 0;
    // The thumb looks different when disabled, so it must be repainted; the message then goes on
    // to the default processing.
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state->focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, FALSE);
      if (message == WM_SETFOCUS) FollowFocusWithDefault(window);
      return 0;
    case TBM_GETPOS: return state->position;
    case TBM_GETRANGEMIN: return state->minimum;
    case TBM_GETRANGEMAX: return state->maximum;
    case TBM_GETPAGESIZE: return state->pageSize;
    case TBM_GETLINESIZE: return state->lineSize;
    case TBM_SETPOS: MoveTo(window, *state, static_cast<int>(lParam)); return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX: {
      // TBM_SETRANGE packs both limits into lParam as signed 16-bit halves, so 0xFFF6 means -10.
      // The other two messages carry one limit in the whole of lParam and ignore these values.
      int low = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      int high = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      if (message == TBM_SETRANGE) {
        state->minimum = low;
        // A maximum below the minimum collapses the range onto the minimum: 10 and 5 give 10 to
        // 10.
        state->maximum = std::max(low, high);
      } else if (message == TBM_SETRANGEMIN) {
        state->minimum = std::min(static_cast<int>(lParam), state->maximum);
      } else {
        state->maximum = std::max(static_cast<int>(lParam), state->minimum);
      }
      // Every range change resets the page to a fifth of the range, so a TBM_SETPAGESIZE must
      // follow it to last. A range of 0 to 100 gives 20; 0 to 3 would give 0 and is raised to 1,
      // so that a page still moves.
      state->pageSize = std::max(1, (state->maximum - state->minimum) / 5);
      state->position = std::clamp(state->position, state->minimum, state->maximum);
      // Here wParam is the redraw flag; without it the old picture stays until something else
      // causes a paint.
      if (wParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    case TBM_SETPAGESIZE: {
      int old = state->pageSize;
      state->pageSize = std::max(1, static_cast<int>(lParam));
      return old;
    }
    case TBM_SETLINESIZE: {
      int old = state->lineSize;
      state->lineSize = std::max(1, static_cast<int>(lParam));
      return old;
    }
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
      if (auto* rect = reinterpret_cast<RECT*>(lParam))
        *rect = message == TBM_GETTHUMBRECT ? ThumbRect(window, *state) : ChannelRect(window);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      // Keeps the moves and the release coming here when the pointer leaves the control.
      SetCapture(window);
      CPoint point = PointOf(lParam);
      if (ThumbRect(window, *state).PtInRect(point)) {
        state->dragging = true;
        // Keeps the thumb from jumping to centre itself under the pointer. Grabbed at 61 with its
        // centre at 58, the offset is 3, and a pointer at 81 then puts the centre at 78.
        state->grabOffset = Along(window, point) - CentreOf(window, *state);
      } else {
        state->paging = true;
        state->pagePoint = Along(window, point);
        state->pageDirection = state->pagePoint < CentreOf(window, *state) ? -1 : 1;
        // One page at once; the repeats wait for the timer.
        Page(window, *state);
        SetTimer(window, kPageTimer, kFirstRepeatMs, nullptr);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam != kPageTimer) break;
      // A tick that arrives after the press has ended does nothing.
      if (state->paging) {
        if (PointerBeyondThumb(window, *state)) Page(window, *state);
        // Setting the same id replaces the timer, which turns the long first wait into the shorter
        // steady one.
        SetTimer(window, kPageTimer, kRepeatMs, nullptr);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (state->paging) state->pagePoint = Along(window, PointOf(lParam));
      if (state->dragging) {
        int position = PositionAt(window, *state, Along(window, PointOf(lParam)) - state->grabOffset);
        // Moves too small to reach another position send nothing to the parent.
        if (position != state->position) {
          MoveTo(window, *state, position);
          Notify(window, TB_THUMBTRACK, state->position);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
      // Both flags are copied and cleared before the capture is released, because ReleaseCapture
      // brings WM_CAPTURECHANGED back into this same case. That inner pass then finds nothing
      // under way, and the parent hears of the end once. A capture lost in mid-drag ends it the
      // same way, leaving the thumb where it was.
      bool dragged = state->dragging, paged = state->paging;
      state->dragging = false;
      StopPaging(window, *state);
      if (message == WM_LBUTTONUP && GetCapture() == window) ReleaseCapture();
      if (dragged) Notify(window, TB_THUMBPOSITION, state->position);
      if (dragged || paged) Notify(window, TB_ENDTRACK, 0);
      return 0;
    }
    case WM_KEYDOWN:
      // The trackbar's own keys come first; only those it does not use are offered to the dialog.
      if (KeyDown(window, *state, static_cast<UINT>(wParam))) return 0;
      if (HandleDialogKey(window, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_KEYUP:
      if (state->keyDown) {
        state->keyDown = false;
        Notify(window, TB_ENDTRACK, 0);
        return 0;
      }
      break;
    default: break;
  }
  if (HandleDialogMnemonic(window, message, wParam)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
