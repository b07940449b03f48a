/*
 * Builds the property pages named by class and runs them in one modal dialog.
 * OleCreatePropertyFrame keeps the pages that could be created and took their objects, and hands
 * them to a PropertyFrame. CreateDialogWindow sizes the frame, adds the buttons and activates the
 * front page. OK and Apply both go through ApplyDirtyPages, and m_activated records whether
 * OnDestroy has a page to deactivate.
 */
#include "platform/com/PropertyFrame.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/com/ObjBase.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/WindowApi.h"

namespace plat {
namespace {

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// A page that says nothing about its size still gets room to be seen.
constexpr SIZE kSmallestPage = {150, 60};

}  // namespace

PropertyFrame::PropertyFrame(std::string caption, CWnd* owner, CPoint origin,
                             std::vector<CComPtr<IPropertyPage>> pages)
    : CDialog(0, owner), m_caption(std::move(caption)), m_origin(origin), m_pages(std::move(pages)) {}

// m_pages must not be empty, because the front page is activated without a check;
// OleCreatePropertyFrame returns before building a frame with none.
BOOL PropertyFrame::CreateDialogWindow(HWND owner) {
  SIZE page = kSmallestPage;
  for (const CComPtr<IPropertyPage>& each : m_pages) {
    PROPPAGEINFO info{};
    if (SUCCEEDED(each->GetPageInfo(&info))) {
      page.cx = std::max(page.cx, info.size.cx);
      page.cy = std::max(page.cy, info.size.cy);
      // The title is not shown, but it belongs to the caller once GetPageInfo succeeds, so it is
      // freed here.
      CoTaskMemFree(info.pszTitle);
    }
  }
  const int buttonsWidth = 3 * kButtonWidth + 2 * kButtonGap;
  const int width = std::max<int>(page.cx, buttonsWidth) + 2 * kMargin;
  // The three margins lie above the page, between page and buttons, and below the buttons. With
  // the smallest page, 150 by 60, the buttons need 237, so the frame is 251 wide and 60 + 21 + 23
  // = 104 high; the buttons start at x 7, 88 and 169, y 74.
  const int height = page.cy + 3 * kMargin + kButtonHeight;
  POINT origin{m_origin.x, m_origin.y};
  // Without an owner the origin is used as screen coordinates.
  if (owner) ::ClientToScreen(owner, &origin);
  const CRect client(origin.x, origin.y, origin.x + width, origin.y + height);
  if (!CreateDialogFrame(this, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, m_caption.c_str(), client,
                         owner)) {
    return FALSE;
  }
  struct Button {
    const char* text;
    int id;
    DWORD style;
  };
  const Button buttons[] = {{"OK", IDOK, BS_DEFPUSHBUTTON}, {"Cancel", IDCANCEL, BS_PUSHBUTTON},
                            {"&Apply", ID_APPLY_NOW, BS_PUSHBUTTON}};
  int x = width - kMargin - buttonsWidth;
  const int y = height - kMargin - kButtonHeight;
  for (const Button& button : buttons) {
    if (!CreateDialogItem(m_hWnd, "BUTTON", button.text, button.id, WS_CHILD | WS_VISIBLE | WS_TABSTOP | button.style,
                          0, CRect(x, y, x + kButtonWidth, y + kButtonHeight))) {
      return FALSE;
    }
    x += kButtonWidth + kButtonGap;
  }
  // FIXME: there are no tabs, so only the first page is shown; the controls here have one.
  const CRect pageRect(kMargin, kMargin, kMargin + page.cx, kMargin + page.cy);
  if (FAILED(m_pages.front()->Activate(m_hWnd, &pageRect, TRUE))) return FALSE;
  // Set only after Activate succeeds, so a frame that failed earlier does not deactivate a page
  // that was never activated.
  m_activated = true;
  return TRUE;
}

void PropertyFrame::ApplyDirtyPages() {
  for (const CComPtr<IPropertyPage>& page : m_pages) {
    // S_FALSE is a success code too, so the test must be for S_OK itself; SUCCEEDED would apply
    // unchanged pages.
    if (page->IsPageDirty() == S_OK) page->Apply();
  }
}

BOOL PropertyFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == ID_APPLY_NOW) {
    ApplyDirtyPages();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void PropertyFrame::OnOK() {
  ApplyDirtyPages();
  EndDialog(IDOK);
}

void PropertyFrame::OnDestroy() {
  // Before the frame's children go, so each page takes down its own window.
  if (m_activated) m_pages.front()->Deactivate();
  m_activated = false;
  CDialog::OnDestroy();
}

}  // namespace plat

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID, DWORD, LPVOID) {
  if ((objectCount && !objects) || (pageCount && !pages)) return E_POINTER;
  std::vector<CComPtr<IPropertyPage>> made;
  std::optional<HRESULT> firstError;
  for (ULONG i = 0; i < pageCount; ++i) {
    CComPtr<IPropertyPage> page;
    HRESULT hr = CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                  reinterpret_cast<void**>(&page));
    // A page that refuses the objects is dropped like one that could not be created.
    if (SUCCEEDED(hr)) hr = page->SetObjects(objectCount, objects);
    if (SUCCEEDED(hr)) {
      made.push_back(std::move(page));
    } else if (!firstError) {
      firstError = hr;
    }
  }
  // E_INVALIDARG is left for a pageCount of 0. If the first of two classes fails and the second
  // works, the frame opens with the second and the error is not reported.
  if (made.empty()) return firstError.value_or(E_INVALIDARG);
  plat::PropertyFrame frame(caption ? caption : "", owner ? CWnd::FromHandle(owner) : nullptr,
                            CPoint(static_cast<int>(x), static_cast<int>(y)), std::move(made));
  frame.DoModal();
  return S_OK;
}
