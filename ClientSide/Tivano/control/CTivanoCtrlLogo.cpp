// The idle picture's logo: a local BMP file, or a BMP or JPEG picture fetched over HTTP, turned
// into a bitmap of the control's window.
//
// A fetch runs on a helper thread (CBackgroundDownload), so a slow or silent server never holds
// the window thread: the old logo stays until the new picture has arrived, and one that cannot be
// fetched or decoded leaves it in place. Several requests in a row end as if each had been read
// in turn: the newest that brings a picture is shown, whatever order their answers come in.
#include "control/CTivanoCtrl.h"

#include <algorithm>

#include "images/BitmapFile.h"
#include "images/CDrawJpeg.h"
#include "net/CDownloadFile.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/WinGdi.h"
#include "platform/os/CaseMemory.h"
#include "platform/os/FileSystem.h"

namespace {

// The fetched file read into memory as a BMP file, or null; the file is deleted either way.
HGLOBAL ReadFetchedLogo(CWnd* pWnd, const CString& strFile, BOOL bJpeg) {
  HGLOBAL dib = nullptr;
  if (!bJpeg) {
    dib = ReadBitmapFile(strFile);
  } else {
    CDrawJpeg image(pWnd);
    const CString bmp = image.LoadLogoBitmap(strFile);
    if (!bmp.IsEmpty()) {
      dib = ReadBitmapFile(bmp);
      DeleteFileA(bmp);
    }
  }
  DeleteFileA(strFile);
  return dib;
}

}  // namespace

void CTivanoCtrl::OnLogoChanged() {
  if (!IsControlReady()) {
    SetModifiedFlag(TRUE);
    return;
  }
  const CString original = m_strLogo;
  m_strLogo.MakeUpper();
  if (original != m_strLogo) {
    plat::RememberOriginalCase(static_cast<const char*>(m_strLogo), static_cast<const char*>(original));
  }
  const uint64_t request = ++m_nLogoRequests;
  if (!CDownloadFile::IsWebLocator(m_strLogo)) {
    ShowLogo(ReadBitmapFile(m_strLogo), request);
  } else if (m_strLogo.Find(".BMP") >= 0 || m_strLogo.Find(".JPG") >= 0) {
    auto fetch = std::make_unique<LogoFetch>(request, m_strLogo.Find(".BMP") < 0, m_strLogo, GetSafeHwnd());
    if (fetch->download.IsStarted()) m_logoFetches.push_back(std::move(fetch));
  }
  SetModifiedFlag(TRUE);
}

LRESULT CTivanoCtrl::OnFetchDone(WPARAM wParam) {
  const auto found = std::find_if(m_logoFetches.begin(), m_logoFetches.end(),
                                  [wParam](const auto& fetch) { return fetch->download.GetId() == wParam; });
  // Open's station file, or a logo fetch given up on.
  if (found == m_logoFetches.end()) return 0;
  const std::unique_ptr<LogoFetch> fetch = std::move(*found);
  m_logoFetches.erase(found);
  const CString file = fetch->download.TakeFile();
  if (file.IsEmpty()) return 0;
  ShowLogo(ReadFetchedLogo(this, file, fetch->bJpeg), fetch->request);
  return 0;
}

void CTivanoCtrl::ShowLogo(HGLOBAL hDib, uint64_t nRequest) {
  if (!hDib) return;
  if (GetSafeHwnd()) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hDib));
    if (header) {
      if (m_hLogoBitmap) DeleteObject(m_hLogoBitmap);
      m_hLogoBitmap = nullptr;
      CDC* dc = GetDC();
      CBitmap bitmap;
      const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
      if (dc && bitmap.CreateCompatibleBitmap(dc, header->biWidth, height)) {
        const size_t table = header->biBitCount <= 8 ? size_t{4} << header->biBitCount : 0;
        const BYTE* bits = reinterpret_cast<const BYTE*>(header) + 40 + table;
        SetDIBits(dc->GetSafeHdc(), bitmap, 0, static_cast<UINT>(height), bits,
                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
        m_hLogoBitmap = static_cast<HBITMAP>(bitmap.Detach());
      }
      if (dc) ReleaseDC(dc);
      GlobalUnlock(hDib);
      // An older request's picture can no longer be the one to show.
      std::erase_if(m_logoFetches, [nRequest](const auto& fetch) { return fetch->request < nRequest; });
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  GlobalFree(hDib);
}
