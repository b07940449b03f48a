#pragma once
// The dialog manager: the dialog window class and its default procedure (background, the close
// command, remembering and restoring the focused control, the default command and the push
// button that shows it), and the keyboard interface the controls hand their dialog keys to (Tab
// and Shift+Tab between tab stops, the arrows within a group, mnemonics, Enter for the default or
// focused push button, Escape for Cancel). Each function runs on the dialog's own thread.
#include "platform/ui/ControlMessages.h"

// The class every dialog window has.
constexpr const char* kDialogClassName = "#32770";

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

namespace plat {

// Registers the dialog class and the control classes once; TRUE when they are there.
BOOL EnsureDialogClasses();

// The dialog `control` sits in (its nearest ancestor of the dialog class), or null.
HWND DialogOf(HWND control);
// The dialog a key pressed in `window` is for: the window itself when it is a dialog, else the
// dialog it sits in, or null.
HWND DialogOfKey(HWND window);

// A key a control does not keep for itself (Tab, Enter, Escape, the arrows). TRUE when the
// dialog acted on it.
BOOL HandleDialogKey(HWND control, UINT virtualKey);

// A mnemonic: WM_SYSKEYDOWN of Alt+letter or digit, or WM_CHAR of a letter in a control that
// does not take text (no DLGC_WANTCHARS). The control whose text marks that letter with '&' acts:
// a push button is pressed, a check box takes the focus and toggles, a label hands the focus to
// the control after it, others take the focus. TRUE when one acted. Controls call this for the
// key messages they leave to the default procedure.
BOOL HandleDialogMnemonic(HWND window, UINT message, WPARAM wParam);

// Moves the focus to the next (or previous) control that can take it in the group of `from`
// (from the WS_GROUP control before it to the next one), wrapping round within the group;
// gives the control that got it, or null when there is none.
HWND NextGroupItem(HWND dialog, HWND from, bool backwards);

// Gives `control` the focus the way the dialog's keyboard moves do: an edit (DLGC_HASSETSEL) gets
// its whole text selected.
void FocusDialogControl(HWND control);

// Moves the focus to the next (or previous) visible, enabled tab stop after `from`, wrapping
// round; gives the control that got it, or null when the dialog has none.
HWND NextTabStop(HWND dialog, HWND from, bool backwards);

// The first tab stop of the dialog, or null.
HWND FirstTabStop(HWND dialog);

// The dialog's default command (DM_GETDEFID): the template's BS_DEFPUSHBUTTON control's id, else
// IDOK, until DM_SETDEFID changes it. Enter stands for it unless a push button has the focus.
int DefaultButtonId(HWND dialog);

// A control of a dialog got the focus: a push button takes the default look from the others;
// any other control gives it back to the button of the default command. Controls call this
// from their WM_SETFOCUS.
void FollowFocusWithDefault(HWND control);

// Sends the dialog WM_COMMAND with BN_CLICKED for `id`, as a click of that button would.
void SendDialogCommand(HWND dialog, int id);

}  // namespace plat
