// The idle picture's logo: a local BMP file, or a BMP or JPEG picture fetched over HTTP, turned
// into a bitmap of the control's window.
#include "control/CTivanoCtrl.h"

#include "images/BitmapFile.h"
#include "images/CDrawJpeg.h"
#include "net/CDownloadFile.h"
#include "net/MakeTempFileName.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/WinGdi.h"
#include "platform/os/CaseMemory.h"
#include "platform/os/FileSystem.h"

namespace {

// The logo's BMP file read into memory, or null.
HGLOBAL ReadLogo(CWnd* pWnd, const CString& strLogo) {
  // These searches are case-sensitive and rely on OnLogoChanged having upper-cased the name.
  // Without "HTTP:" it is a local path; a URL with neither .BMP nor .JPG yields null.
  if (strLogo.Find("HTTP:") < 0) return ReadBitmapFile(strLogo);
  CString file;
  if (strLogo.Find(".BMP") >= 0) {
    MakeTempFileName(file, ".BMP");
    CDownloadFile download;
    if (!download.Download(strLogo, file, FALSE)) {
      DeleteFileA(file);
      return nullptr;
    }
  } else if (strLogo.Find(".JPG") >= 0) {
    CDrawJpeg image(pWnd);
    file = image.LoadLogoBitmap(strLogo);
    if (file.IsEmpty()) return nullptr;
  } else {
    return nullptr;
  }
  // Both branches leave a temporary file, which can go once its contents are in memory.
  HGLOBAL dib = ReadBitmapFile(file);
  DeleteFileA(file);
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
  HGLOBAL dib = ReadLogo(this, m_strLogo);
  if (dib && GetSafeHwnd()) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (header) {
      // The old logo is dropped only after new data is locked, so a failed read keeps it.
      if (m_hLogoBitmap) DeleteObject(m_hLogoBitmap);
      m_hLogoBitmap = nullptr;
      CDC* dc = GetDC();
      CBitmap bitmap;
      // A negative height marks a top-down DIB: -240 means 240 rows.
      const LONG height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
      if (dc && bitmap.CreateCompatibleBitmap(dc, header->biWidth, height)) {
        // At 8 bits the colour table takes 4 << 8 = 1024 bytes, so the pixels start at 40 + 1024 =
        // 1064; at 24 bits they start at 40.
        const size_t table = header->biBitCount <= 8 ? size_t{4} << header->biBitCount : 0;
        const BYTE* bits = reinterpret_cast<const BYTE*>(header) + 40 + table;
        SetDIBits(dc->GetSafeHdc(), bitmap, 0, static_cast<UINT>(height), bits,
                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
        // Detach hands the bitmap to the member; otherwise the local CBitmap would delete it on
        // leaving the block.
        m_hLogoBitmap = static_cast<HBITMAP>(bitmap.Detach());
      }
      if (dc) ReleaseDC(dc);
      GlobalUnlock(dib);
      RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
  if (dib) GlobalFree(dib);
  SetModifiedFlag(TRUE);
}
