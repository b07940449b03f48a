/*
 * Builds a dialog window from a template. The template's units become pixels, a frame is made
 * without WS_VISIBLE, the controls are added in template order, and WM_INITDIALOG is sent once
 * they all exist, so its handler can find them. A control that cannot be made takes the whole
 * dialog down, and the caller gets null.
 */
#include "platform/ui/DialogBuilder.h"

#include <algorithm>

#include "platform/core/CaseFold.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DialogManager.h"
#include "platform/ui/Icons.h"
#include "platform/ui/MessageApi.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

// The dialog styles share bits with window styles the window system reads, so they go before
// the frame is made.
constexpr DWORD kDialogStyleBits = 0x0000FFFFu;

}  // namespace

CRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
  // Horizontal units are quarters of the base unit and vertical ones eighths, so an x of 4 is
  // exactly kDialogBaseUnitX pixels. Width and height are scaled on their own, so equal sizes stay
  // equal wherever the item stands.
  int left = MulDiv(x, kDialogBaseUnitX, 4);
  int top = MulDiv(y, kDialogBaseUnitY, 8);
  return CRect(left, top, left + MulDiv(cx, kDialogBaseUnitX, 4), top + MulDiv(cy, kDialogBaseUnitY, 8));
}

HWND CreateDialogFrame(CWnd* wnd, DWORD style, DWORD exStyle, LPCSTR caption, const CRect& client, HWND parent) {
  if (!EnsureDialogClasses()) return nullptr;
  // DS_MODALFRAME has to be read before the next line clears the dialog style bits.
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  style &= ~(kDialogStyleBits | WS_VISIBLE);
  if (!(style & WS_CHILD)) style |= WS_POPUP;
  CRect frame = client;
  // Grows the client rectangle to the outer frame, so the style bits that decide the border must
  // be final by now.
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  if (wnd) {
    if (!wnd->CreateEx(exStyle, kDialogClassName, caption, style, frame.left, frame.top, frame.Width(),
                       frame.Height(), parent, nullptr))
      return nullptr;
    return wnd->m_hWnd;
  }
  return CreateWindowExA(exStyle, kDialogClassName, caption, style, frame.left, frame.top, frame.Width(),
                         frame.Height(), parent, nullptr, nullptr, nullptr);
}

HWND CreateDialogItem(HWND dialog, LPCSTR windowClass, LPCSTR text, int id, DWORD style, DWORD exStyle,
                      const CRect& rect) {
  // For a child window the menu parameter carries the control id.
  return CreateWindowExA(exStyle, windowClass, text, style | WS_CHILD, rect.left, rect.top, rect.Width(),
                         rect.Height(), dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                         nullptr);
}

void CentreWindow(HWND window, HWND over) {
  CRect rect, around;
  GetWindowRect(window, &rect);
  if (!over || !IsWindowVisible(over) || !GetWindowRect(over, &around)) GetWindowRect(GetDesktopWindow(), &around);
  CRect screen;
  GetWindowRect(GetDesktopWindow(), &screen);
  int x = around.left + (around.Width() - rect.Width()) / 2;
  int y = around.top + (around.Height() - rect.Height()) / 2;
  // Keeps the window on the screen: with a screen 800 wide and a window 200 wide, an x of 800
  // becomes 600. The outer max wins for a window larger than the screen, so its top-left corner
  // stays visible.
  x = std::max(screen.left, std::min(x, screen.right - rect.Width()));
  y = std::max(screen.top, std::min(y, screen.bottom - rect.Height()));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateDialogFromTemplate(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND parent, CWnd* wnd,
                              LPARAM initParam) {
  bool child = (dialogTemplate.style & WS_CHILD) != 0;
  if (child && !parent) return nullptr;
  CRect client = DialogUnitsToPixels(dialogTemplate.x, dialogTemplate.y, dialogTemplate.cx, dialogTemplate.cy);
  // A popup's position counts from its owner's client area, as on the platform.
  POINT origin{0, 0};
  if (!child && parent) ClientToScreen(parent, &origin);
  client.OffsetRect(origin.x, origin.y);
  HWND dialog = CreateDialogFrame(wnd, dialogTemplate.style, dialogTemplate.exStyle, dialogTemplate.caption,
                                  client, parent);
  if (!dialog) return nullptr;
  for (const DialogItemTemplate& item : dialogTemplate.items) {
    CRect rect = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    HWND control = CreateDialogItem(dialog, item.windowClass, item.text, item.id, item.style, item.exStyle, rect);
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
    // The low five bits of a static's style hold its type, so they are compared as a number, not
    // tested as flags.
    if (EqualsIgnoringCase(item.windowClass, kStaticClassName) && (item.style & 0x1F) == SS_ICON && item.iconId &&
        instance)
      SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(instance, MAKEINTRESOURCEA(item.iconId))),
                   0);
  }
  SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(dialog)), initParam);
  // The WM_INITDIALOG handler may have destroyed the dialog.
  if (!IsWindow(dialog)) return nullptr;
  // A template position of (0, 0) asks for centring. It is done after WM_INITDIALOG, so a size the
  // handler set is the one used.
  if (!child && dialogTemplate.x == 0 && dialogTemplate.y == 0) CentreWindow(dialog, parent);
  return dialog;
}

}  // namespace plat
