// The static class: text (wrapped to the control's width), an icon (SS_ICON, centred with
// SS_CENTERIMAGE) and the sunken frame (SS_SUNKEN). Statics never take the mouse.
#include "platform/gdi/CDC.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

struct StaticState {
  HICON icon = nullptr;
};

ControlStates<StaticState>& States() {
  static ControlStates<StaticState> states;
  return states;
}

void Paint(HWND window, const StaticState& state) {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(window, &paint);
  if (!hdc) return;
  CDC* dc = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(window, &client);
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  // Covers the whole client area, since WM_ERASEBKGND is answered without drawing anything.
  dc->FillSolidRect(&client, kFaceColor);
  CRect inside = client;
  if (style & SS_SUNKEN) {
    DrawThinSunken(*dc, client);
    // Keeps the icon or text off the one-pixel frame just drawn.
    inside.DeflateRect(1, 1);
  }
  // The low five bits hold the kind of static as one number, not as separate flags, so they are
  // compared whole.
  if ((style & 0x1F) == SS_ICON) {
    if (const IconImage* image = FindIcon(state.icon)) {
      int x = inside.left, y = inside.top;
      if (style & SS_CENTERIMAGE) {
        // An inside width of 100 and a 32-pixel icon give an offset of 34; an icon larger than the
        // control gets a negative offset and overhangs on both sides.
        x += (inside.Width() - image->width) / 2;
        y += (inside.Height() - image->height) / 2;
      }
      DrawIconAt(*dc, x, y, state.icon);
    }
  } else {
    CString text;
    int length = GetWindowTextLengthA(window);
    if (length > 0) {
      std::vector<char> buffer(static_cast<size_t>(length) + 1);
      GetWindowTextA(window, buffer.data(), length + 1);
      text = buffer.data();
    }
    bool enabled = IsWindowEnabled(window) != FALSE;
    int y = inside.top;
    for (const TextLine& line : WrapText(*dc, text, inside.Width())) {
      // A line that starts above the bottom edge is still drawn, even if it does not fit whole.
      if (y >= inside.bottom) break;
      CString shown = text.Mid(line.start, line.length);
      // The height DrawLabel returns places the next line.
      y += DrawLabel(*dc, inside.left, y, shown, kTextColor, !enabled).cy;
    }
  }
  EndPaint(window, &paint);
}

}  // namespace

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = States().ForMessage(window, message);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(window, *state); return 0;
    case STM_GETICON: return reinterpret_cast<LRESULT>(state->icon);
    case STM_SETICON: {
      HICON old = state->icon;
      // A handle FindIcon does not know is stored as null, so the control then shows no icon.
      state->icon = FindIcon(reinterpret_cast<HICON>(wParam)) ? reinterpret_cast<HICON>(wParam) : nullptr;
      InvalidateRect(window, nullptr, FALSE);
      // The previous icon goes back to the sender; the control does not destroy it.
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
      // The default handling runs first, so the repaint reads the new text or enabled state.
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
