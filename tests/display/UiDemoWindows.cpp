/*
 * Gives the demo tests an owner window and two dialogs that act like the control's own and note
 * what reaches them. The owner's window procedure paints, answers menu updates, opens the context
 * menu and adds chosen commands to one process-wide record, which creating an owner resets. The
 * dialogs keep their notes in their own members, written before the base class handles the
 * message, so a test can compare them after its scripted input.
 */
#include "display/UiDemoWindows.h"

#include "platform/gdi/WinGdi.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowClass.h"

namespace displaytest {
namespace {

constexpr UINT kPause = 32771, kRepeat = 32773;
constexpr char kOwnerClass[] = "UiDemoOwner";

LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(kDemoOwnerColor);
      RECT client{};
      GetClientRect(window, &client);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_UPDATECOMMANDUI: {
      auto* update = reinterpret_cast<CCmdUI*>(lParam);
      if (wParam == kPause) update->Enable(FALSE);
      if (wParam == kRepeat) update->SetCheck(1);
      return 1;
    }
    case WM_COMMAND: DemoOwnerLog().commands.push_back(LOWORD(wParam)); return 0;
    case WM_CONTEXTMENU: {
      // The coordinates are signed; (-1, -1) means the keyboard asked. An owner at (40, 40, 600,
      // 460) then opens its menu at (320, 250).
      CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (at.x == -1 && at.y == -1) {
        CRect rect;
        GetWindowRect(window, &rect);
        at = rect.CenterPoint();
      }
      CMenu menu;
      if (!menu.LoadMenu(204) || !menu.GetSubMenu(0)) return 0;
      // Counted before tracking starts, so a menu closed without a choice counts too.
      ++DemoOwnerLog().menusOpened;
      menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, CWnd::FromHandle(window));
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

DemoOwnerRecord& DemoOwnerLog() {
  static DemoOwnerRecord record;
  return record;
}

HWND CreateDemoOwner(const CRect& screenRect) {
  // Cleared before the window exists, so nothing from an earlier owner remains in the record.
  DemoOwnerLog() = DemoOwnerRecord();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &OwnerProcedure;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kOwnerClass;
  RegisterClassA(&windowClass);  // 0 once registered, which is fine
  HWND window = CreateWindowExA(0, kOwnerClass, "", WS_POPUP, screenRect.left, screenRect.top, screenRect.Width(),
                                screenRect.Height(), nullptr, nullptr, nullptr, nullptr);
  if (window) ShowWindow(window, SW_SHOW);
  return window;
}

BOOL DemoErrorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SendMessageA(::GetDlgItem(m_hWnd, kDemoIcon), STM_SETICON,
                 reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_EXCLAMATION)), 0);
  ::SendMessageA(::GetDlgItem(m_hWnd, kDemoMessage), EM_SETREADONLY, FALSE, 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDemoDetails), TRUE);
  return TRUE;
}

// Runs in both directions: it fills the edit control from m_message, and on OK stores the typed
// text back.
void DemoErrorDialog::DoDataExchange(CDataExchange* exchange) { DDX_Text(exchange, kDemoMessage, m_message); }

BOOL DemoErrorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The base class ends the dialog on IDOK, so the click is noted first.
  if (HIWORD(wParam) == BN_CLICKED) m_commands.push_back(LOWORD(wParam));
  return CDialog::OnCommand(wParam, lParam);
}

BOOL DemoVolumeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND slider = ::GetDlgItem(m_hWnd, kDemoSlider);
  ::SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELONG(0, 100));
  ::SendMessageA(slider, TBM_SETPOS, TRUE, 50);
  return TRUE;
}

LRESULT DemoVolumeDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word is the scroll code, the high word the position: a thumb dragged to the top gives
  // (TB_THUMBTRACK, 0).
  if (message == WM_VSCROLL) m_scrolls.emplace_back(LOWORD(wParam), HIWORD(wParam));
  // A zero wParam means deactivation. The window is hidden, not destroyed, so its controls can
  // still be queried.
  if (message == WM_NCACTIVATE && !wParam) ShowWindow(SW_HIDE);
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL DemoVolumeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) m_commands.push_back(LOWORD(wParam));
  return CDialog::OnCommand(wParam, lParam);
}

}  // namespace displaytest
