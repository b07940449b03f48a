/*
 * Shows modal message boxes and rings the beep. The AfxMessageBox overloads and CWnd::MessageBox
 * all end in MessageBoxA, which checks its arguments and runs a MessageBoxDialog through DoModal.
 * The dialog measures its text first, derives the box size from that, and then creates the frame,
 * the icon, the text and the buttons. The result is the id of the button that ended the box, with
 * failures turned into 0.
 */
#include "platform/ui/MessageBox.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlLook.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/WindowApi.h"
#include "platform/core/Threads.h"
#include "platform/ui/WindowSystem.h"

namespace plat {
namespace {

// Atomic, so beeps from several threads are all counted.
std::atomic<unsigned> g_beeps{0};

constexpr int kMargin = 11;
constexpr int kIconGap = 17;
constexpr int kLongestLine = 360;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 7;
constexpr int kIconSize = 32;

LPCSTR IconNameFor(UINT type) {
  // A value with no case here gives null, and the box is then laid out without an icon.
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

// The box as a dialog of its own making: its layout follows the text, not a template.
class MessageBoxDialog : public CDialog {
 public:
  MessageBoxDialog(CWnd* owner, LPCSTR text, LPCSTR caption, UINT type)
      : m_text(text), m_caption(caption ? caption : "Error"), m_type(type) {
    m_pParentWnd = owner;
  }

 protected:
  BOOL CreateDialogWindow(HWND owner) override;
  // With OK alone there is no IDCANCEL to report, so closing the box counts as OK.
  void OnCancel() override { EndDialog(HasCancel() ? IDCANCEL : IDOK); }
  BOOL OnInitDialog() override { return TRUE; }

 private:
  bool HasCancel() const { return (m_type & MB_TYPEMASK) == MB_OKCANCEL; }

  CString m_text;
  CString m_caption;
  UINT m_type;
};

BOOL MessageBoxDialog::CreateDialogWindow(HWND owner) {
  // An icon that fails to load is treated as none asked for, and the text moves left into its
  // place.
  HICON icon = IconNameFor(m_type) ? LoadIconA(nullptr, IconNameFor(m_type)) : nullptr;
  CDC measure;
  if (!measure.CreateCompatibleDC(nullptr)) return FALSE;
  CFont* old = measure.SelectObject(&DialogFont());
  // The wrapped lines only serve to size the box; the text control below is given the whole text.
  // Empty lines add to the height but not to the width.
  auto lines = WrapText(measure, m_text, kLongestLine);
  int lineHeight = measure.GetTextExtent(" ").cy;
  int textWidth = 0;
  for (const TextLine& line : lines)
    textWidth = std::max(textWidth, line.length ? static_cast<int>(measure.GetTextExtent(m_text.Mid(line.start, line.length)).cx) : 0);
  // The previous font goes back before `measure` is destroyed, so the shared dialog font is not
  // left selected in it.
  measure.SelectObject(old);
  int textHeight = lineHeight * static_cast<int>(lines.size());

  // With an icon and one line of text 100 wide and 13 high, the text starts at 60, 20. The icon's
  // bottom at 43 sets contentBottom, the button goes to 54, and the box is 171 by 88.
  int textLeft = icon ? kMargin + kIconSize + kIconGap : kMargin + 7;
  int textTop = kMargin;
  if (icon && textHeight < kIconSize) textTop += (kIconSize - textHeight) / 2;
  int contentBottom = std::max(textTop + textHeight, icon ? kMargin + kIconSize : 0);
  int buttons = HasCancel() ? 2 : 1;
  int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
  // The button row can be the wider part: OK and Cancel take 157, so the box is at least 179 wide
  // however short the text.
  int width = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
  int buttonTop = contentBottom + kMargin;
  int height = buttonTop + kButtonHeight + kMargin;

  // Placed at 0, 0 for now; CentreWindow moves the finished box.
  HWND dialog = CreateDialogFrame(this, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, m_caption,
                                  CRect(0, 0, width, height), owner);
  if (!dialog) return FALSE;
  // Stays true only while each control is created; after a failure the && skips the remaining
  // ones.
  bool made = true;
  if (icon) {
    HWND iconControl = CreateDialogItem(dialog, kStaticClassName, "", IDC_STATIC, WS_VISIBLE | SS_ICON, 0,
                                        CRect(kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize));
    made = iconControl != nullptr;
    if (iconControl) SendMessageA(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  made = made && CreateDialogItem(dialog, kStaticClassName, m_text, IDC_STATIC, WS_VISIBLE | SS_LEFT, 0,
                                  CRect(textLeft, textTop, textLeft + textWidth, textTop + textHeight));
  int left = (width - buttonsWidth) / 2;
  made = made && CreateDialogItem(dialog, kButtonClassName, "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  0, CRect(left, buttonTop, left + kButtonWidth, buttonTop + kButtonHeight));
  if (HasCancel()) {
    // In a box 179 wide OK starts at 11 and Cancel at 93, which leaves 11 on the right as well.
    left += kButtonWidth + kButtonGap;
    made = made && CreateDialogItem(dialog, kButtonClassName, "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0,
                                    CRect(left, buttonTop, left + kButtonWidth, buttonTop + kButtonHeight));
  }
  if (!made) {
    // A partly built box is taken down, so that FALSE leaves no window behind.
    DestroyWindow();
    return FALSE;
  }
  // Sent once all controls exist, so a handler can reach them.
  SendMessageA(dialog, WM_INITDIALOG, 0, 0);
  CentreWindow(dialog, owner);
  return TRUE;
}

// The calling thread's active window, which an application box is owned by.
HWND ActiveWindowOfThisThread() {
  HWND active = GetActiveWindow();
  if (!active) return nullptr;
  WindowSystem& system = WindowSystem::Instance();
  auto lock = system.Lock();
  // The lock is taken only after the active window was read, so that window may be gone by now or
  // belong to another thread. Either way the box gets no owner.
  Window* record = system.Find(active);
  return record && record->threadId == GetCurrentThreadId() ? active : nullptr;
}

}  // namespace

unsigned BeepCount() { return g_beeps.load(); }

}  // namespace plat

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  UINT buttons = type & MB_TYPEMASK;
  if (!text || (buttons != MB_OK && buttons != MB_OKCANCEL)) return 0;
  // A stale owner fails the call; only a null one gives a box without an owner.
  if (owner && !IsWindow(owner)) return 0;
  plat::MessageBoxDialog box(owner ? CWnd::FromHandle(owner) : nullptr, text, caption, type);
  INT_PTR result = box.DoModal();
  // DoModal reports failure as a negative value, which callers of this function see as 0.
  return result < 0 ? 0 : static_cast<int>(result);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
  CWinApp* app = AfxGetApp();
  LPCSTR caption = app && app->m_pszAppName ? app->m_pszAppName : "";
  return MessageBoxA(plat::ActiveWindowOfThisThread(), text, caption, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString text;
  if (!plat::LoadResourceString(promptId, text)) return 0;
  // The local `text` outlives the modal call, so the pointer stays valid while the box is up. A
  // help id of -1 is replaced by the prompt's own id.
  return AfxMessageBox(static_cast<LPCSTR>(text), type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

BOOL MessageBeep(UINT) {
  plat::g_beeps.fetch_add(1);
  // The bell is written only to a terminal, which keeps the control character out of a redirected
  // stderr. The beep is counted in both cases, and a failed write is ignored.
  if (isatty(STDERR_FILENO)) {
    const char bell = '\a';
    ssize_t written = write(STDERR_FILENO, &bell, 1);
    (void)written;
  }
  return TRUE;
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  // This window becomes the owner; with a null m_hWnd the box has none.
  return MessageBoxA(m_hWnd, text, caption, type);
}
