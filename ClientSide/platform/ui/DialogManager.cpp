/*
 * Runs the keyboard and focus behaviour of dialog windows. Keys reach HandleDialogKey from a
 * control or from DefDlgProcA, which turns them into focus moves or into a WM_COMMAND for the
 * dialog. A small state per dialog, living from WM_NCCREATE to WM_NCDESTROY, remembers the focused
 * control across deactivation and the default command. Which button looks default is kept apart
 * from that command: the look follows the focus, the command stays. Controls are told apart by
 * their answer to WM_GETDLGCODE, so a control class has to answer it correctly to take part.
 */
#include "platform/ui/DialogManager.h"

#include <vector>

#include "platform/core/CaseFold.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Focus.h"
#include "platform/ui/MessageApi.h"
#include "platform/core/VirtualKeys.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

struct DialogState {
  HWND focus = nullptr;  // the control that had the focus when the dialog lost activation
  // The dialog's default command (DM_GETDEFID): the template's default push button until
  // DM_SETDEFID changes it. Found on first use, before the focus has moved any default look.
  bool defIdKnown = false;
  int defId = IDOK;
};

// Find gives null for a dialog that has no state, so callers check before use.
ControlStates<DialogState>& States() {
  static ControlStates<DialogState> states;
  return states;
}

// The class name decides, not the procedure: a window of another class that calls DefDlgProcA is
// not found as a dialog.
bool IsDialogWindow(HWND window) {
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  Window* record = system.Find(window);
  return record && record->windowClass && EqualsIgnoringCase(record->windowClass->name, kDialogClassName);
}

// Either flag will do, so the answer does not change when the default look moves to or from the
// button.
bool IsPushButton(HWND window) {
  return (SendMessageA(window, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Reads the look the buttons have at this moment, not the template itself, so the answer can
// change once ShowAsDefault has moved the look.
int TemplateDefaultId(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (SendMessageA(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return GetDlgCtrlID(child);
  return IDOK;
}

// Keeps the first answer: if OK is found here and Cancel later takes the look with the focus, the
// default command is still OK.
int DefIdOf(HWND dialog, DialogState& state) {
  if (!state.defIdKnown) {
    state.defId = TemplateDefaultId(dialog);
    state.defIdKnown = true;
  }
  return state.defId;
}

// Gives `button` the default look (the dark frame, BS_DEFPUSHBUTTON) and takes it from every
// other push button of the dialog; a null `button` leaves none with it.
void ShowAsDefault(HWND dialog, HWND button) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    LRESULT code = SendMessageA(child, WM_GETDLGCODE, 0, 0);
    bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    // Passes over controls that are not push buttons and buttons that already look right, which
    // saves them a redraw.
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) || isDefault == (child == button)) continue;
    // The low four bits hold the button type and are replaced; the other low-word styles stay, so
    // 0x0301 becomes 0x0300 before the new type is added.
    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE)) & 0xFFF0u;
    SendMessageA(child, BM_SETSTYLE, style | (child == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
  }
}

// The push button that has the default look while `focus` has the focus: a focused push button
// itself, else the button of the dialog's default command.
HWND DefaultLookFor(HWND dialog, DialogState& state, HWND focus) {
  if (focus && focus != dialog && IsChild(dialog, focus) && IsPushButton(focus)) return focus;
  HWND button = GetDlgItem(dialog, DefIdOf(dialog, state));
  // The default id may belong to no control or to one that is not a push button; null then makes
  // ShowAsDefault clear the look everywhere.
  return button && IsPushButton(button) ? button : nullptr;
}

bool IsTabStop(HWND window) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
  return (style & WS_TABSTOP) && IsWindowVisible(window) && IsWindowEnabled(window);
}

}  // namespace

BOOL EnsureDialogClasses() {
  // The static runs its initialiser once, even with several threads calling, and keeps the result,
  // so a failed registration is not tried again.
  static const bool registered = [] {
    struct Entry {
      const char* name;
      WNDPROC procedure;
    };
    const Entry entries[] = {{kDialogClassName, &DefDlgProcA},  {kButtonClassName, &ButtonProcedure},
                             {kStaticClassName, &StaticProcedure}, {kEditClassName, &EditProcedure},
                             {kTrackbarClassName, &TrackbarProcedure}, {kAnimateClassName, &AnimateProcedure}};
    bool all = true;
    for (const Entry& entry : entries) {
      if (FindWindowClass(entry.name)) continue;
      WNDCLASSA windowClass{};
      windowClass.style = CS_DBLCLKS;
      windowClass.lpfnWndProc = entry.procedure;
      windowClass.lpszClassName = entry.name;
      // The call stands before "&& all" so that one failure does not keep the remaining classes
      // from being registered.
      all = RegisterClassA(&windowClass) != 0 && all;
    }
    return all;
  }();
  return registered ? TRUE : FALSE;
}

HWND DialogOf(HWND control) {
  for (HWND at = GetParent(control); at; at = GetParent(at))
    if (IsDialogWindow(at)) return at;
  return nullptr;
}

// The range 0 to -1 is the edit control's way of saying the whole text.
void FocusDialogControl(HWND control) {
  SetFocus(control);
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
}

HWND DialogOfKey(HWND window) { return IsDialogWindow(window) ? window : DialogOf(window); }

HWND FirstTabStop(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsTabStop(child)) return child;
  return nullptr;
}

HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsTabStop(child)) stops.push_back(child);
  if (stops.empty()) return nullptr;
  // An index equal to the size means that `from` is not a tab stop, as when the dialog itself has
  // the focus; the move then starts at the first stop, or at the last when going backwards.
  size_t index = stops.size();
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == from) index = i;
  // With three stops, forwards from index 2 gives (2 + 1) % 3 = 0, and backwards from 0 gives 2. A
  // single stop leads back to itself.
  size_t next;
  if (index == stops.size()) next = backwards ? stops.size() - 1 : 0;
  else if (backwards) next = index == 0 ? stops.size() - 1 : index - 1;
  else next = (index + 1) % stops.size();
  FocusDialogControl(stops[next]);
  return stops[next];
}

// Without a state the answer is worked out afresh and not remembered.
int DefaultButtonId(HWND dialog) {
  auto state = States().Find(dialog);
  return state ? DefIdOf(dialog, *state) : TemplateDefaultId(dialog);
}

void FollowFocusWithDefault(HWND control) {
  HWND dialog = DialogOf(control);
  auto state = dialog ? States().Find(dialog) : nullptr;
  if (!state) return;
  ShowAsDefault(dialog, DefaultLookFor(dialog, *state, control));
}

void SendDialogCommand(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // A disabled default button cannot be pressed with Enter either.
  if (button && !IsWindowEnabled(button)) return;
  // A missing button does not stop the command: it goes out with a null control handle, so Escape
  // works in a dialog that has no Cancel button.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// FALSE means that the key was not used and the caller may treat it as its own. An arrow or Tab
// counts as used even when no other control could take the focus.
BOOL HandleDialogKey(HWND control, UINT virtualKey) {
  HWND dialog = DialogOfKey(control);
  if (!dialog) return FALSE;
  switch (virtualKey) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // The dialog itself has no place in a group, and a control that answers DLGC_WANTARROWS
      // keeps the arrows for itself.
      if (control == dialog || (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS)) return FALSE;
      NextGroupItem(dialog, control, virtualKey == VK_LEFT || virtualKey == VK_UP);
      return TRUE;
    case VK_TAB: NextTabStop(dialog, control, GetKeyState(VK_SHIFT) < 0); return TRUE;
    case VK_RETURN: {
      LRESULT code = control == dialog ? 0 : SendMessageA(control, WM_GETDLGCODE, 0, 0);
      // A check box reports DLGC_BUTTON without a push button flag, so Enter on it goes to the
      // default command instead of to the box.
      if ((code & DLGC_BUTTON) && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        SendDialogCommand(dialog, GetDlgCtrlID(control));
      else
        SendDialogCommand(dialog, DefaultButtonId(dialog));
      return TRUE;
    }
    case VK_ESCAPE: SendDialogCommand(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}

}  // namespace plat

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace plat;
  switch (message) {
    // Breaks rather than returns, so that DefWindowProcA still stores the caption and gives the
    // TRUE that lets creation go on.
    case WM_NCCREATE: States().Create(dialog); break;
    case WM_NCDESTROY: States().Erase(dialog); break;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
      CRect client;
      GetClientRect(dialog, &client);
      dc->FillSolidRect(&client, kFaceColor);
      return TRUE;
    }
    case WM_ACTIVATE: {
      auto state = States().Find(dialog);
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // A focus outside the dialog leaves the earlier memory in place.
        if (state && focus && IsChild(dialog, focus)) state->focus = focus;
        return 0;
      }
      // The remembered control may have been destroyed or moved elsewhere in the meantime, so it
      // is checked again before use.
      HWND target = state && state->focus && IsWindow(state->focus) && IsChild(dialog, state->focus)
                        ? state->focus
                        : FirstTabStop(dialog);
      HWND focus = GetFocus();
      // A focus already inside the dialog was put there on purpose by someone else and is left
      // alone.
      if (focus && IsChild(dialog, focus)) return 0;
      // The first tab stop is reached as Tab would reach it; a restored focus comes back as it was.
      if (target && !(state && target == state->focus)) FocusDialogControl(target);
      else SetFocus(target ? target : dialog);
      return 0;
    }
    // Closing is the Cancel command and destroys nothing here; the dialog's own handler ends it. A
    // disabled Cancel button therefore blocks closing too.
    case WM_CLOSE: SendDialogCommand(dialog, IDCANCEL); return 0;
    case WM_KEYDOWN:
      if (HandleDialogKey(dialog, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_SYSKEYDOWN:
    case WM_CHAR:
      if (HandleDialogMnemonic(dialog, message, wParam)) return 0;
      break;
    case DM_GETDEFID: return MAKELRESULT(static_cast<WORD>(DefaultButtonId(dialog)), DC_HASDEFID);
    case DM_SETDEFID: {
      auto state = States().Find(dialog);
      if (!state) return FALSE;
      // Marking the id as known keeps a later DefIdOf from replacing it with the button found by
      // its look.
      state->defId = static_cast<int>(wParam);
      state->defIdKnown = true;
      ShowAsDefault(dialog, DefaultLookFor(dialog, *state, GetFocus()));
      return TRUE;
    }
    default: break;
  }
  return DefWindowProcA(dialog, message, wParam, lParam);
}
