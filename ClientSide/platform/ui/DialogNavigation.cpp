// The dialog manager's keyboard moves beside Tab: the arrow keys walk the focus within a group
// of controls (from a WS_GROUP control to the next one), and mnemonics reach the control whose
// text marks the letter with '&' (Alt+letter anywhere, the plain letter where the focused
// control takes no text).
#include <string_view>
#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }

bool CanTakeFocus(HWND window) {
  return IsWindowVisible(window) && IsWindowEnabled(window) &&
         !(SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_STATIC);
}

std::vector<HWND> ChildrenOf(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
  return children;
}

CString TextOf(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof(text));
  return CString(text);
}

// The letter marked in `text` is `typed`, by the layer's one case-folding rule.
bool MarksLetter(const CString& text, char typed) {
  int index = -1;
  CString plain = StripMnemonic(text, &index);
  if (index < 0) return false;
  const char marked = plain[index];
  return EqualsIgnoringCase(std::string_view(&marked, 1), std::string_view(&typed, 1));
}

// Acts on the control a mnemonic named: a push button is pressed, a check box takes the focus
// and toggles, a label or group box hands the focus to the control after it, and any other
// control takes the focus. False when the control cannot act (disabled, hidden).
bool ActOnMnemonic(HWND dialog, const std::vector<HWND>& children, size_t index) {
  HWND control = children[index];
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) return false;
  LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    for (size_t next = index + 1; next < children.size(); ++next)
      if (CanTakeFocus(children[next])) {
        FocusDialogControl(children[next]);
        return true;
      }
    return false;
  }
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    SendDialogCommand(dialog, GetDlgCtrlID(control));
    return true;
  }
  FocusDialogControl(control);
  if (code & DLGC_BUTTON) SendMessageA(control, BM_CLICK, 0, 0);
  return true;
}

// Looks for the letter from the control after the focused one on, wrapping round, so the same
// letter on two controls reaches each in turn.
bool FindMnemonic(HWND dialog, HWND from, char typed) {
  std::vector<HWND> children = ChildrenOf(dialog);
  size_t start = 0;
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i] == from) start = i + 1;
  for (size_t n = 0; n < children.size(); ++n) {
    size_t index = (start + n) % children.size();
    if (MarksLetter(TextOf(children[index]), typed) && ActOnMnemonic(dialog, children, index)) return true;
  }
  return false;
}

}  // namespace

HWND NextGroupItem(HWND dialog, HWND from, bool backwards) {
  std::vector<HWND> children = ChildrenOf(dialog);
  size_t at = children.size();
  for (size_t i = 0; i < children.size(); ++i)
    if (children[i] == from) at = i;
  if (at == children.size()) return nullptr;
  // The first control starts a group whether or not it says so.
  size_t first = at;
  while (first > 0 && !(StyleOf(children[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < children.size() && !(StyleOf(children[end]) & WS_GROUP)) ++end;
  size_t count = end - first;
  for (size_t step = 1; step < count; ++step) {
    size_t offset = ((at - first) + (backwards ? count - step : step)) % count;
    HWND candidate = children[first + offset];
    if (CanTakeFocus(candidate)) {
      FocusDialogControl(candidate);
      return candidate;
    }
  }
  return nullptr;
}

BOOL HandleDialogMnemonic(HWND window, UINT message, WPARAM wParam) {
  HWND dialog = DialogOfKey(window);
  if (!dialog) return FALSE;
  char typed = 0;
  if (message == WM_SYSKEYDOWN && GetKeyState(VK_MENU) < 0) {
    // Alt+letter is the key itself, whatever text the keyboard would type with Alt held.
    bool letter = (wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9');
    if (!letter) return FALSE;
    typed = static_cast<char>(wParam);
  } else if (message == WM_CHAR) {
    if (window != dialog && (SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)) return FALSE;
    if (wParam <= 0x20 || wParam >= 0x7F) return FALSE;
    typed = static_cast<char>(wParam);
  } else {
    return FALSE;
  }
  return FindMnemonic(dialog, window == dialog ? nullptr : window, typed) ? TRUE : FALSE;
}

}  // namespace plat
