#pragma once
// Property pages: the interface a page class offers and the frame that shows an object's pages
// modally, with OK, Cancel and Apply. A page is told the objects it edits, makes its window
// inside the frame when activated, and writes its values to the objects when applied. The frame
// runs on the calling thread, which must own the owner window.
#include "platform/com/Unknown.h"
#include "platform/core/Geometry.h"

typedef DWORD LCID;

struct PROPPAGEINFO {
  LPOLESTR pszTitle;  // from CoTaskMemAlloc; the caller frees it
  SIZE size;          // pixels the page needs
};

inline constexpr IID IID_IPropertyPage = {
    0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IPropertyPage : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown** objects) = 0;
  // Makes the page's window, visible, as a child of parent at rect.
  virtual HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) = 0;
  // Destroys the page's window.
  virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) = 0;
  // S_OK when the page holds changes not applied yet, S_FALSE when not.
  virtual HRESULT STDMETHODCALLTYPE IsPageDirty() = 0;
  virtual HRESULT STDMETHODCALLTYPE Apply() = 0;

 protected:
  ~IPropertyPage() = default;
};

PLAT_DECLARE_INTERFACE(IPropertyPage, IID_IPropertyPage, IUnknown);

// The Apply button's command.
constexpr int ID_APPLY_NOW = 0x3021;

// Creates each page class (in-process), gives it the objects and shows the pages in a modal
// frame owned by owner, at (x, y) in owner's client coordinates. Returns when the frame closes:
// S_OK, or the first page's creation error when no page could be made. The frame shows the first
// page that could be made.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID locale, DWORD reserved, LPVOID reserved2);
