// The button class: push buttons (default or not), automatic check boxes (also push-like) and
// group boxes. A click is a press and a release over the button with the left button, or Space
// pressed and released while it has the focus; it toggles an automatic check box and then tells
// the parent with WM_COMMAND/BN_CLICKED.
#include "platform/gdi/CDC.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

struct ButtonState {
  int check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed: the mouse or Space holds it down over the button
  bool tracking = false;  // the left button went down on it and is not up yet
  bool spaceDown = false;
  bool focused = false;
};

ControlStates<ButtonState>& States() {
  static ControlStates<ButtonState> states;
  return states;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }
// The low four bits hold one kind number rather than separate flags, so a kind is compared whole:
// BS_AUTOCHECKBOX is 3 and BS_GROUPBOX is 7.
DWORD KindOf(DWORD style) { return style & 0x0F; }
bool IsPushButton(DWORD style) { return KindOf(style) == BS_PUSHBUTTON || KindOf(style) == BS_DEFPUSHBUTTON; }
bool IsCheckBox(DWORD style) { return KindOf(style) == BS_AUTOCHECKBOX; }
bool IsGroupBox(DWORD style) { return KindOf(style) == BS_GROUPBOX; }

// The message is sent, not posted, so the parent's handler has finished before this returns.
void Notify(HWND window, WORD code) {
  HWND parent = GetParent(window);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), code),
               reinterpret_cast<LPARAM>(window));
}

// The check changes before the parent is told, so a handler that asks for BM_GETCHECK gets the new
// value.
void Click(HWND window, ButtonState& state) {
  if (IsCheckBox(StyleOf(window))) {
    state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    InvalidateRect(window, nullptr, FALSE);
  }
  Notify(window, BN_CLICKED);
}

// Returning early when nothing changes keeps mouse moves and repeated key presses from repainting
// the button each time.
void SetPushed(HWND window, ButtonState& state, bool pushed) {
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  InvalidateRect(window, nullptr, FALSE);
}

void PaintPushButton(CDC& dc, const CRect& client, DWORD style, const ButtonState& state, LPCSTR text,
                     bool enabled) {
  dc.FillSolidRect(&client, kFaceColor);
  // A checked push-like box looks down without being held. The two cases differ below: held gets a
  // flat frame, merely checked gets a sunken edge.
  bool down = state.pushed || ((style & BS_PUSHLIKE) && state.check == BST_CHECKED);
  // The label goes first, so the frame drawn over it cuts off a label wider than the button
  // instead of the label covering the frame.
  CSize size = MeasureLabel(dc, text);
  int offset = down ? 1 : 0;
  // A 30-pixel label in a 75-pixel button starts at 22, or at 23 when the button is down, so the
  // label moves with the press.
  int x = client.left + (client.Width() - size.cx) / 2 + offset;
  int y = client.top + (client.Height() - size.cy) / 2 + offset;
  DrawLabel(dc, x, y, text, kTextColor, !enabled);
  CRect body = client;
  // The default button, or a push button with the focus, gets an extra dark frame, and the edge
  // moves in by one pixel to make room. A push-like check box does not get it.
  if (KindOf(style) == BS_DEFPUSHBUTTON || (IsPushButton(style) && state.focused)) {
    FrameRect(dc, body, kDarkShadowColor);
    body.DeflateRect(1, 1);
  }
  if (state.pushed) {
    FrameRect(dc, body, kShadowColor);
  } else if (down) {
    DrawEdge(dc, body, Edge::Sunken);
  } else {
    DrawEdge(dc, body, Edge::Raised);
  }
  if (state.focused) {
    CRect focus = body;
    focus.DeflateRect(3, 3);
    DrawFocusRectangle(dc, focus);
  }
}

void PaintCheckBox(CDC& dc, const CRect& client, const ButtonState& state, LPCSTR text, bool enabled) {
  dc.FillSolidRect(&client, kFaceColor);
  constexpr int kBox = 13;
  // The bottom is a placeholder until the next line derives it from the top: in a client 20 high
  // the box runs from 3 to 16.
  CRect box(client.left, client.top + (client.Height() - kBox) / 2, client.left + kBox, 0);
  box.bottom = box.top + kBox;
  DrawEdge(dc, box, Edge::Sunken);
  CRect inside = box;
  inside.DeflateRect(2, 2);
  // The inside turns to the face colour while the box is held down, which is its only pressed
  // look, and also when it is disabled.
  dc.FillSolidRect(&inside, enabled && !state.pushed ? kWindowColor : kFaceColor);
  if (state.check == BST_CHECKED) DrawCheckMark(dc, inside.left + 1, inside.top + 2, enabled ? kTextColor : kShadowColor);
  CSize size = MeasureLabel(dc, text);
  int x = box.right + 4;
  int y = client.top + (client.Height() - size.cy) / 2;
  DrawLabel(dc, x, y, text, kTextColor, !enabled);
  if (state.focused && size.cx > 0) DrawFocusRectangle(dc, CRect(x - 1, y - 1, x + size.cx + 1, y + size.cy + 1));
}

// Draws only the frame and the label strip and does not fill the interior. The frame starts half a
// label height down, so its top line meets the middle of the text; the strip then clears that line
// with two pixels to spare on each side of the label.
void PaintGroupBox(CDC& dc, const CRect& client, LPCSTR text, bool enabled) {
  CSize size = MeasureLabel(dc, text);
  CRect frame = client;
  frame.top += size.cy / 2;
  DrawEdge(dc, frame, Edge::Etched);
  if (size.cx > 0) {
    dc.FillSolidRect(client.left + 6, client.top, size.cx + 4, size.cy, kFaceColor);
    DrawLabel(dc, client.left + 8, client.top, text, kTextColor, !enabled);
  }
}

void Paint(HWND window, ButtonState& state) {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(window, &paint);
  if (!hdc) return;
  CDC* dc = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(window, &client);
  // Text beyond 255 characters is cut off when drawn.
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  DWORD style = StyleOf(window);
  bool enabled = IsWindowEnabled(window) != FALSE;
  // A push-like check box fails the second test on purpose and is painted as a push button, though
  // Click still toggles it.
  if (IsGroupBox(style)) PaintGroupBox(*dc, client, text, enabled);
  else if (IsCheckBox(style) && !(style & BS_PUSHLIKE)) PaintCheckBox(*dc, client, state, text, enabled);
  else PaintPushButton(*dc, client, style, state, text, enabled);
  EndPaint(window, &paint);
}

// The coordinates are read as signed because, under capture, a point left of or above the button
// is negative. The right and bottom edges count as outside.
bool Inside(HWND window, LPARAM lParam) {
  CRect client;
  GetClientRect(window, &client);
  return client.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) != FALSE;
}

}  // namespace

LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = States().ForMessage(window, message);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  // Read again for each message, since BM_SETSTYLE can turn the button into another kind while it
  // lives.
  DWORD style = StyleOf(window);
  switch (message) {
    case WM_NCHITTEST:
      // A group box frames other controls; the mouse goes through it to them.
      if (IsGroupBox(style)) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE:
      if (IsGroupBox(style)) return DLGC_STATIC;
      if (KindOf(style) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (KindOf(style) == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
      // The default procedure runs first, so the repaint finds the new text or enabled state.
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    case BM_GETCHECK: return state->check;
    case BM_SETCHECK:
      if (IsCheckBox(style)) {
        state->check = wParam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case BM_GETSTATE:
      return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    // Changes only the pressed look; no click follows and the parent is not told.
    case BM_SETSTATE: SetPushed(window, *state, wParam != 0); return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button's own styles, are replaced; the window styles above them
      // stay. 0x50010000 with a new style of 1 becomes 0x50010001.
      SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>((style & ~0xFFFFu) | (wParam & 0xFFFFu)));
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(window)) Click(window, *state);
      return 0;
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(window, nullptr, FALSE);
      FollowFocusWithDefault(window);
      if (style & BS_NOTIFY) Notify(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // Forgetting the held Space means that its release, should it still arrive here, is not
      // taken for a click.
      state->spaceDown = false;
      SetPushed(window, *state, false);
      // The focus rectangle goes, whether or not the button was held.
      InvalidateRect(window, nullptr, FALSE);
      if (style & BS_NOTIFY) Notify(window, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair can arrive as a double click; handling it as a press makes
    // both count.
    case WM_LBUTTONDBLCLK:
      if (IsGroupBox(style)) break;
      SetFocus(window);
      // Capture keeps the moves and the release coming here after the pointer leaves the button.
      // Dragging out then clears `pushed` but not `tracking`, so dragging back in presses it
      // again.
      SetCapture(window);
      state->tracking = true;
      SetPushed(window, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) SetPushed(window, *state, Inside(window, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!state->tracking) return 0;
      // Decided before the state is cleared below. `tracking` must be off before ReleaseCapture,
      // which causes WM_CAPTURECHANGED, and Click comes last, so the press is fully over when the
      // parent's handler runs.
      bool clicked = state->pushed && Inside(window, lParam);
      state->tracking = false;
      SetPushed(window, *state, false);
      ReleaseCapture();
      if (clicked) Click(window, *state);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Still tracking here means the capture was lost before the release, so the press is dropped
      // without a click.
      if (state->tracking) {
        state->tracking = false;
        SetPushed(window, *state, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        state->spaceDown = true;
        SetPushed(window, *state, true);
        return 0;
      }
      if (HandleDialogKey(window, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_KEYUP:
      // Needs a press seen by this button: a Space that went down elsewhere and is released here
      // does nothing.
      if (wParam == VK_SPACE && state->spaceDown) {
        state->spaceDown = false;
        SetPushed(window, *state, false);
        Click(window, *state);
        return 0;
      }
      break;
    default: break;
  }
  // Reached only by messages that left the switch with `break`; the cases that return above never
  // get the mnemonic check.
  if (HandleDialogMnemonic(window, message, wParam)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
