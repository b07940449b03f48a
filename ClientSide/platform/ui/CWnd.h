#pragma once
// The class library's window object. A CWnd created with Create/CreateEx (or that subclasses a
// window) is the window's permanent object: CWnd::WindowProc gets every message and calls the
// handler virtuals below, each of which defaults to Default(), the window's default processing
// of the message being handled. Derived classes override the handlers, or WindowProc for
// messages without one (calling CWnd::WindowProc for the rest). FromHandle gives the permanent
// object, or a wrapper that lives as long as the window, for any other window. A CWnd is used
// from its window's thread; its thin wrappers of the window functions are as thread-safe as
// those functions are.
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowStyles.h"

class CDC;
class CRgn;
class CScrollBar;

namespace plat {
LRESULT CWndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

class CWnd : public CObject {
 public:
  CWnd();
  // Destroys the window when this is its permanent object (the derived parts are gone by then,
  // so its last messages reach CWnd's own handlers).
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Where SetWindowPos puts a window: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }
  static CWnd* FromHandle(HWND window);
  // Only the permanent object; null for windows without one.
  static CWnd* FromHandlePermanent(HWND window);
  // Ties the object to a window without taking over its messages. FALSE when this object has a
  // window already, or the window has a permanent object.
  BOOL Attach(HWND window);
  HWND Detach();
  // Ties the object to a window and routes its messages through WindowProc; the window's own
  // procedure becomes what DefWindowProc calls.
  BOOL SubclassWindow(HWND window);
  HWND UnsubclassWindow();

  // No class name: the framework's default child class (double clicks, full repaint on resize,
  // arrow cursor, no background).
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // Messages.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // The default processing of the message being handled (with its original parameters).
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // After WM_NCDESTROY, once the object has let go of the window. Nothing by default.
  virtual void PostNcDestroy();

  // Window management.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  CWnd* GetParent() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void SetWindowText(LPCSTR text);
  int GetWindowText(LPSTR buffer, int bufferMax) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);

  // Timers, painting, DCs.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback);
  BOOL KillTimer(UINT_PTR id);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void Invalidate(BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  // Regions are not offered: a non-null region fails.
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void UpdateWindow();
  CDC* BeginPaint(LPPAINTSTRUCT paint);
  void EndPaint(const PAINTSTRUCT* paint);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);

  // Input.
  CWnd* SetCapture();
  CWnd* SetFocus();
  CWnd* SetActiveWindow();
  static CWnd* GetCapture();
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  static CWnd* GetDesktopWindow();

  // A modal message box owned by this window (MessageBox.h; type 0 is MB_OK).
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = 0);

  HWND m_hWnd = nullptr;

 protected:
  // The handlers CWnd::WindowProc calls; each does the default processing unless overridden.
  virtual int OnCreate(LPCREATESTRUCT create);
  virtual void OnDestroy();
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnTimer(UINT_PTR id);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnContextMenu(CWnd* wnd, CPoint point);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
  virtual void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);
  virtual BOOL OnNcActivate(BOOL active);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);

 private:
  friend LRESULT plat::CWndProcedure(HWND, UINT, WPARAM, LPARAM);
  explicit CWnd(HWND special) : m_hWnd(special) {}

  WNDPROC m_pfnSuper = nullptr;  // the window's procedure before this object took it over
};
