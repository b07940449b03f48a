// The edit class: one line (scrolled sideways to keep the caret in view) or several (wrapped to
// the width, scrolled down to keep the caret in view with ES_AUTOVSCROLL), read-only or not. The
// caret is a steady bar while the control has the focus; typing, Backspace, Delete and the caret
// keys edit and move it, and every change the user makes sends EN_CHANGE to the parent.
#include <algorithm>
#include <vector>

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

constexpr int kMargin = 2;

struct EditState {
  int caret = 0;      // byte offset into the text
  int firstLine = 0;  // multiline: the top line shown
  int scrollX = 0;    // single line: pixels scrolled off at the left
  bool focused = false;
};

ControlStates<EditState>& States() {
  static ControlStates<EditState> states;
  return states;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

CString TextOf(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return CString();
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  GetWindowTextA(window, buffer.data(), length + 1);
  return CString(buffer.data());
}

// A DC with the dialog font for measuring, given back when it goes.
class MeasureDC {
 public:
  explicit MeasureDC(HWND window) : m_window(window), m_dc(CDC::FromHandle(GetDC(window))) {
    m_old = m_dc->SelectObject(&DialogFont());
  }
  ~MeasureDC() {
    m_dc->SelectObject(m_old);
    ReleaseDC(m_window, m_dc->GetSafeHdc());
  }
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  CDC& dc() { return *m_dc; }

 private:
  HWND m_window;
  CDC* m_dc;
  CFont* m_old;
};

int LineHeight(CDC& dc) { return dc.GetTextExtent(" ").cy; }

CRect TextArea(HWND window) {
  CRect client;
  GetClientRect(window, &client);
  client.DeflateRect(kMargin, 1);
  return client;
}

int LineOfCaret(const std::vector<TextLine>& lines, int caret) {
  for (size_t i = lines.size(); i-- > 0;)
    if (caret >= lines[i].start) return static_cast<int>(i);
  return 0;
}

// Scrolls so the caret is shown.
void KeepCaretInView(HWND window, EditState& state) {
  MeasureDC measure(window);
  CString text = TextOf(window);
  CRect area = TextArea(window);
  DWORD style = StyleOf(window);
  if (style & ES_MULTILINE) {
    auto lines = WrapText(measure.dc(), text, area.Width());
    int visible = std::max(1, area.Height() / LineHeight(measure.dc()));
    int line = LineOfCaret(lines, state.caret);
    if (line < state.firstLine) state.firstLine = line;
    if ((style & ES_AUTOVSCROLL) && line >= state.firstLine + visible) state.firstLine = line - visible + 1;
  } else {
    int x = state.caret ? measure.dc().GetTextExtent(text.Left(state.caret)).cx : 0;
    if (x < state.scrollX) state.scrollX = x;
    if (x - state.scrollX > area.Width() - 1) state.scrollX = x - area.Width() + 1;
  }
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
  CString text = TextOf(window);
  CRect area = TextArea(window);
  int height = LineHeight(*dc);
  int caretX = -1, caretY = 0;
  if (style & ES_MULTILINE) {
    auto lines = WrapText(*dc, text, area.Width());
    int caretLine = LineOfCaret(lines, state.caret);
    int y = area.top;
    for (size_t i = static_cast<size_t>(state.firstLine); i < lines.size() && y < area.bottom; ++i) {
      dc->TextOut(area.left, y, text.Mid(lines[i].start, lines[i].length));
      if (static_cast<int>(i) == caretLine) {
        int column = std::min(state.caret - lines[i].start, lines[i].length);
        caretX = area.left + (column > 0 ? dc->GetTextExtent(text.Mid(lines[i].start, column)).cx : 0);
        caretY = y;
      }
      y += height;
    }
  } else {
    int y = area.top + std::max(0, (area.Height() - height) / 2);
    dc->TextOut(area.left - state.scrollX, y, text);
    caretX = area.left - state.scrollX + (state.caret ? dc->GetTextExtent(text.Left(state.caret)).cx : 0);
    caretY = y;
  }
  if (state.focused && caretX >= 0) dc->FillSolidRect(caretX, caretY, 1, height, kTextColor);
  dc->SelectObject(old);
  EndPaint(window, &paint);
}

void Changed(HWND window, EditState& state) {
  KeepCaretInView(window, state);
  InvalidateRect(window, nullptr, FALSE);
}

void Replace(HWND window, EditState& state, int start, int count, const CString& with) {
  CString text = TextOf(window);
  CString changed = text.Left(start);
  changed += with;
  changed += text.Mid(start + count);
  DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(changed)));
  state.caret = start + with.GetLength();
  Changed(window, state);
  HWND parent = GetParent(window);
  if (parent)
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(window)), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window));
}

// The byte offsets of UTF-8 characters: a step never lands inside one.
int StepLeft(const CString& text, int at) {
  if (at <= 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}
int StepRight(const CString& text, int at) {
  int length = text.GetLength();
  if (at >= length) return length;
  ++at;
  while (at < length && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// The caret position nearest to a point in the client area.
int CaretAt(HWND window, const EditState& state, CPoint point) {
  MeasureDC measure(window);
  CString text = TextOf(window);
  CRect area = TextArea(window);
  int start = 0, length = text.GetLength(), x = point.x - area.left;
  if (StyleOf(window) & ES_MULTILINE) {
    auto lines = WrapText(measure.dc(), text, area.Width());
    int line = state.firstLine + std::max(0, point.y - area.top) / LineHeight(measure.dc());
    const TextLine& chosen = lines[static_cast<size_t>(std::min(line, static_cast<int>(lines.size()) - 1))];
    start = chosen.start;
    length = chosen.length;
  } else {
    x += state.scrollX;
  }
  int best = start, bestDistance = x < 0 ? -x : x;
  for (int at = StepRight(text, start); at <= start + length; at = StepRight(text, at)) {
    int distance = measure.dc().GetTextExtent(text.Mid(start, at - start)).cx - x;
    if (distance < 0) distance = -distance;
    if (distance < bestDistance) {
      best = at;
      bestDistance = distance;
    }
    if (at >= text.GetLength()) break;
  }
  return best;
}

bool KeyDown(HWND window, EditState& state, UINT key) {
  CString text = TextOf(window);
  bool readOnly = (StyleOf(window) & ES_READONLY) != 0;
  switch (key) {
    case VK_LEFT: state.caret = StepLeft(text, state.caret); break;
    case VK_RIGHT: state.caret = StepRight(text, state.caret); break;
    case VK_HOME: state.caret = 0; break;
    case VK_END: state.caret = text.GetLength(); break;
    case VK_DELETE:
      if (readOnly || state.caret >= text.GetLength()) return true;
      Replace(window, state, state.caret, StepRight(text, state.caret) - state.caret, CString());
      return true;
    default: return false;
  }
  Changed(window, state);
  return true;
}

void Character(HWND window, EditState& state, unsigned int code) {
  if (StyleOf(window) & ES_READONLY) return;
  CString text = TextOf(window);
  if (code == '\b') {
    if (state.caret == 0) return;
    int start = StepLeft(text, state.caret);
    Replace(window, state, start, state.caret - start, CString());
    return;
  }
  // WM_CHAR carries one byte of UTF-8 text; the bytes of a character come one after another.
  if (code < 0x20 || code == 0x7F || code > 0xFF) return;
  const char bytes[2] = {static_cast<char>(code), '\0'};
  Replace(window, state, state.caret, 0, CString(bytes));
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
      state->caret = 0;
      state->firstLine = 0;
      state->scrollX = 0;
      InvalidateRect(window, nullptr, FALSE);
      return result;
    }
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state->focused = message == WM_SETFOCUS;
      InvalidateRect(window, nullptr, FALSE);
      if (message == WM_SETFOCUS) FollowFocusWithDefault(window);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      state->caret = CaretAt(window, *state, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      Changed(window, *state);
      return 0;
    case WM_KEYDOWN:
      if (KeyDown(window, *state, static_cast<UINT>(wParam))) return 0;
      if (HandleDialogKey(window, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_CHAR: Character(window, *state, static_cast<unsigned int>(wParam)); return 0;
    case EM_GETSEL: return MAKELRESULT(static_cast<WORD>(state->caret), static_cast<WORD>(state->caret));
    case EM_SETSEL: {
      int length = GetWindowTextLengthA(window);
      int end = static_cast<int>(static_cast<intptr_t>(lParam));
      state->caret = end < 0 || end > length ? length : end;
      Changed(window, *state);
      return 0;
    }
    case EM_GETFIRSTVISIBLELINE: return state->firstLine;
    case EM_GETLINECOUNT: {
      MeasureDC measure(window);
      CString text = TextOf(window);
      if (!(StyleOf(window) & ES_MULTILINE)) return 1;
      return static_cast<LRESULT>(WrapText(measure.dc(), text, TextArea(window).Width()).size());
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
