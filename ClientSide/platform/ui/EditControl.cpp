// The edit class: one line (scrolled sideways to keep the caret in view) or several (wrapped to
// the width, scrolled down to keep the caret in view with ES_AUTOVSCROLL), read-only or not. A
// selection runs from an anchor to the caret: Shift with the caret keys or a drag with the mouse
// makes one, EM_SETSEL sets one (the dialog manager selects everything when Tab brings the focus
// in), and typing replaces it. The caret blinks on a timer of the edit's own while it has the
// focus; every change the user makes sends EN_CHANGE to the parent.
#include <algorithm>
#include <vector>

#include "platform/gdi/CDC.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/EditLayout.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

// The desktop's caret blink: on and off for this long each.
constexpr UINT kBlinkMs = 530;
constexpr UINT_PTR kBlinkTimer = 1;

struct EditState {
  int caret = 0;      // byte offset of the caret: the selection's moving end
  int anchor = 0;     // the selection's other end; equal to the caret when nothing is selected
  int firstLine = 0;  // multiline: the top line shown
  int scrollX = 0;    // single line: pixels scrolled off at the left
  bool focused = false;
  bool caretShown = false;  // the blink's phase while focused
  bool dragging = false;    // the left button went down in the field and is not up yet

  int SelStart() const { return std::min(caret, anchor); }
  int SelEnd() const { return std::max(caret, anchor); }
};

ControlStates<EditState>& States() {
  static ControlStates<EditState> states;
  return states;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

// Scrolls so the caret is shown.
void KeepCaretInView(HWND window, EditState& state) {
  EditMeasureDC measure(window);
  CString text = EditTextOf(window);
  CRect area = EditTextArea(window);
  if (IsMultiline(window)) {
    auto lines = EditLines(measure.dc(), window, text);
    int visible = std::max(1, area.Height() / EditLineHeight(measure.dc()));
    int line = LineOfOffset(lines, state.caret);
    if (line < state.firstLine) state.firstLine = line;
    if ((StyleOf(window) & ES_AUTOVSCROLL) && line >= state.firstLine + visible) state.firstLine = line - visible + 1;
  } else {
    int x = TextWidth(measure.dc(), text, 0, state.caret);
    if (x < state.scrollX) state.scrollX = x;
    if (x - state.scrollX > area.Width() - 1) state.scrollX = x - area.Width() + 1;
  }
}

// The caret shows at once after every move and then blinks from there.
void RestartBlink(HWND window, EditState& state) {
  if (!state.focused) return;
  state.caretShown = true;
  SetTimer(window, kBlinkTimer, kBlinkMs, nullptr);
}

// One line of text from `start`, `length` bytes, at (x, y), its selected part in the selection's
// colours.
void DrawLine(CDC& dc, const CString& text, int start, int length, int x, int y, int height, const EditState& state) {
  dc.TextOut(x, y, text.Mid(start, length));
  if (!state.focused) return;
  int from = std::max(start, state.SelStart()), to = std::min(start + length, state.SelEnd());
  if (from >= to) return;
  int left = x + TextWidth(dc, text, start, from - start);
  int width = TextWidth(dc, text, from, to - from);
  dc.FillSolidRect(left, y, width, height, kSelectionColor);
  COLORREF old = dc.SetTextColor(kSelectionTextColor);
  dc.TextOut(left, y, text.Mid(from, to - from));
  dc.SetTextColor(old);
}

void Paint(HWND window, EditState& state) {
  PAINTSTRUCT paint{};
  HDC hdc = BeginPaint(window, &paint);
  if (!hdc) return;
  CDC* dc = CDC::FromHandle(hdc);
  CRect client;
  GetClientRect(window, &client);
  DWORD style = StyleOf(window);
  bool enabled = IsWindowEnabled(window) != FALSE;
  dc->FillSolidRect(&client, (style & ES_READONLY) || !enabled ? kFaceColor : kWindowColor);
  CFont* old = dc->SelectObject(&DialogFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(enabled ? kTextColor : kGrayTextColor);
  CString text = EditTextOf(window);
  CRect area = EditTextArea(window);
  int height = EditLineHeight(*dc);
  auto lines = EditLines(*dc, window, text);
  int caretLine = LineOfOffset(lines, state.caret);
  int caretX = -1, caretY = 0;
  bool multiline = IsMultiline(window);
  int y = multiline ? area.top : area.top + std::max(0, (area.Height() - height) / 2);
  int x = multiline ? area.left : area.left - state.scrollX;
  for (size_t i = multiline ? static_cast<size_t>(state.firstLine) : 0; i < lines.size() && y < area.bottom; ++i) {
    DrawLine(*dc, text, lines[i].start, lines[i].length, x, y, height, state);
    if (static_cast<int>(i) == caretLine) {
      caretX = x + TextWidth(*dc, text, lines[i].start, std::min(state.caret - lines[i].start, lines[i].length));
      caretY = y;
    }
    y += height;
  }
  if (state.focused && state.caretShown && caretX >= 0) dc->FillSolidRect(caretX, caretY, 1, height, kTextColor);
  dc->SelectObject(old);
  EndPaint(window, &paint);
}

void Changed(HWND window, EditState& state) {
  KeepCaretInView(window, state);
  RestartBlink(window, state);
  InvalidateRect(window, nullptr, FALSE);
}

void Replace(HWND window, EditState& state, int start, int count, const CString& with) {
  CString text = EditTextOf(window);
  CString changed = text.Left(start);
  changed += with;
  changed += text.Mid(start + count);
  DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(changed)));
  state.caret = state.anchor = start + with.GetLength();
  Changed(window, state);
  HWND parent = GetParent(window);
  if (parent)
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window));
}

void ReplaceSelection(HWND window, EditState& state, const CString& with) {
  Replace(window, state, state.SelStart(), state.SelEnd() - state.SelStart(), with);
}

bool KeyDown(HWND window, EditState& state, UINT key) {
  CString text = EditTextOf(window);
  int to;
  switch (key) {
    case VK_LEFT: to = StepLeft(text, state.caret); break;
    case VK_RIGHT: to = StepRight(text, state.caret); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = text.GetLength(); break;
    case VK_DELETE:
      if (StyleOf(window) & ES_READONLY) return true;
      if (state.SelEnd() > state.SelStart()) ReplaceSelection(window, state, CString());
      else if (state.caret < text.GetLength()) Replace(window, state, state.caret, StepRight(text, state.caret) - state.caret, CString());
      return true;
    default: return false;
  }
  // Shift keeps the anchor, so the selection grows or shrinks with the caret.
  state.caret = to;
  if (GetKeyState(VK_SHIFT) >= 0) state.anchor = to;
  Changed(window, state);
  return true;
}

void Character(HWND window, EditState& state, unsigned int code) {
  if (StyleOf(window) & ES_READONLY) return;
  if (code == '\b') {
    if (state.SelEnd() > state.SelStart()) {
      ReplaceSelection(window, state, CString());
    } else if (state.caret > 0) {
      int start = StepLeft(EditTextOf(window), state.caret);
      Replace(window, state, start, state.caret - start, CString());
    }
    return;
  }
  // WM_CHAR carries one byte of UTF-8 text; the bytes of a character come one after another.
  if (code < 0x20 || code == 0x7F || code > 0xFF) return;
  const char bytes[2] = {static_cast<char>(code), '\0'};
  ReplaceSelection(window, state, CString(bytes));
}

CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

void SetSelection(HWND window, EditState& state, int start, int end) {
  int length = GetWindowTextLengthA(window);
  int caret = end < 0 || end > length ? length : end;
  // A start of -1 takes the selection away and leaves the caret where it is.
  if (start < 0) {
    state.anchor = state.caret;
  } else {
    state.anchor = std::min(start, length);
    state.caret = caret;
  }
  Changed(window, state);
}

}  // namespace

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = States().ForMessage(window, message);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(window, *state); return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      state->caret = state->anchor = 0;
      state->firstLine = 0;
      state->scrollX = 0;
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); break;
    case WM_SETFOCUS:
      state->focused = true;
      RestartBlink(window, *state);
      InvalidateRect(window, nullptr, FALSE);
      FollowFocusWithDefault(window);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      state->caretShown = false;
      KillTimer(window, kBlinkTimer);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_TIMER:
      if (wParam != kBlinkTimer) break;
      state->caretShown = !state->caretShown && state->focused;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(window);
      int at = OffsetAt(window, state->firstLine, state->scrollX, PointOf(lParam));
      state->caret = at;
      if (!(wParam & MK_SHIFT)) state->anchor = at;
      state->dragging = true;
      SetCapture(window);
      Changed(window, *state);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state->dragging) {
        int at = OffsetAt(window, state->firstLine, state->scrollX, PointOf(lParam));
        if (at != state->caret) {
          state->caret = at;
          Changed(window, *state);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->dragging) {
        state->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: state->dragging = false; return 0;
    case WM_KEYDOWN:
      if (KeyDown(window, *state, static_cast<UINT>(wParam))) return 0;
      if (HandleDialogKey(window, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_CHAR: Character(window, *state, static_cast<unsigned int>(wParam)); return 0;
    case EM_GETSEL: {
      if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(state->SelStart());
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(state->SelEnd());
      return MAKELRESULT(static_cast<WORD>(state->SelStart()), static_cast<WORD>(state->SelEnd()));
    }
    case EM_SETSEL:
      SetSelection(window, *state, static_cast<int>(static_cast<intptr_t>(wParam)),
                   static_cast<int>(static_cast<intptr_t>(lParam)));
      return 0;
    case EM_GETFIRSTVISIBLELINE: return state->firstLine;
    case EM_GETLINECOUNT: {
      EditMeasureDC measure(window);
      return static_cast<LRESULT>(EditLines(measure.dc(), window, EditTextOf(window)).size());
    }
    case EM_SETREADONLY: {
      DWORD style = StyleOf(window);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLongPtrA(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      InvalidateRect(window, nullptr, FALSE);
      return TRUE;
    }
    default: break;
  }
  if (HandleDialogMnemonic(window, message, wParam)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace plat
