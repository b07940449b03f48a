/*
 * Converts pictures in two directions: a logo from JPEG to a temporary BMP file, and a video frame
 * from a DIB in memory to a JPEG file. For the logo, LoadLogoBitmap fetches a web source first,
 * LoadJpeg fills the pixel buffer and the size, and SaveBmp writes them out. SaveFrameAsJpeg
 * leaves the buffer alone but overwrites the same size members, so it must not run between
 * LoadJpeg and SaveBmp.
 */
#include "images/CDrawJpeg.h"

#include <cstring>
#include <optional>
#include <vector>

#include "images/DibUtilities.h"
#include "images/DirectFrameJpeg.h"
#include "images/JpegFile.h"
#include "images/OwnedHandles.h"
#include "images/PackedDib.h"
#include "images/RgbRows.h"
#include "net/CDownloadFile.h"
#include "net/MakeTempFileName.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/WinGdi.h"
#include "platform/os/CFile.h"
#include "platform/os/FileSystem.h"

namespace {

// 14 and 40 bytes: the pixels start at offset 54.
constexpr DWORD kBmpHeadersBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

// The program's own folders, made before every frame save whether or not the target is in them.
constexpr const char* kFixedFolders[] = {
    "C:\\Program Files\\jov",
    "C:\\Program Files\\jov\\Palisk",
    "C:\\Program Files\\jov\\Palisk\\Tmp",
};

}  // namespace

CDrawJpeg::CDrawJpeg(CWnd* pWnd) : m_pWnd(pWnd) {}

CDrawJpeg::~CDrawJpeg() = default;

void CDrawJpeg::LoadJpeg(LPCSTR pszFile) {
  // The old picture goes before the new one is read, so a failed read leaves no buffer, which the
  // callers take as the sign of failure.
  m_pBuffer.reset();
  UINT width = 0, height = 0;
  m_pBuffer.reset(ReadJpegFile(pszFile, &width, &height));
  m_nWidth = static_cast<int>(width);
  m_nHeight = static_cast<int>(height);
  if (!m_pBuffer) return;
  // A 24-bit BMP stores blue first and its bottom row first. Both changes are made here, so
  // SaveBmp can copy the rows in order.
  SwapRedBlue(m_pBuffer.get(), width, height);
  FlipRows(m_pBuffer.get(), width * 3, height);
}

void CDrawJpeg::SaveBmp(LPCSTR pszFile) {
  if (!m_pBuffer || m_nWidth <= 0 || m_nHeight <= 0) return;
  CFile file;
  if (!file.Open(pszFile, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone |
                              CFile::typeBinary))
    return;
  const size_t rowBytes = static_cast<size_t>(m_nWidth) * 3;
  // BMP rows are padded to a multiple of four bytes: a width of 5 has 15 bytes of pixels, and (120
  // + 31) / 32 * 4 gives 16.
  const size_t stride = (static_cast<size_t>(m_nWidth) * 24 + 31) / 32 * 4;

  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = kBmpFileType;
  fileHeader.bfSize = static_cast<DWORD>(stride * m_nHeight + kBmpHeadersBytes);
  fileHeader.bfOffBits = kBmpHeadersBytes;
  BITMAPINFOHEADER infoHeader{};
  infoHeader.biSize = sizeof infoHeader;
  infoHeader.biWidth = m_nWidth;
  // A positive height declares the rows as bottom-up, matching the flip in LoadJpeg.
  infoHeader.biHeight = m_nHeight;
  infoHeader.biPlanes = 1;
  infoHeader.biBitCount = 24;
  infoHeader.biCompression = BI_RGB;
  if (!file.Write(&fileHeader, sizeof fileHeader) || !file.Write(&infoHeader, sizeof infoHeader))
    return;
  // Each row goes out with its padding in one write.
  std::vector<BYTE> row(stride, 0);
  for (int y = 0; y < m_nHeight; ++y) {
    // Only the pixel bytes are overwritten, so the padding keeps the zeros the row was made with.
    std::memcpy(row.data(), m_pBuffer.get() + y * rowBytes, rowBytes);
    if (!file.Write(row.data(), static_cast<UINT>(stride))) return;
  }
}

CString CDrawJpeg::LoadLogoBitmap(const CString& strSource) {
  m_strFile.Empty();
  if (!CDownloadFile::IsWebLocator(strSource)) {
    LoadJpeg(strSource);
  } else {
    CString strFetched;
    MakeTempFileName(strFetched, ".JPG");
    if (strFetched.IsEmpty()) return m_strFile;
    CDownloadFile download;
    if (!download.Download(strSource, strFetched, FALSE)) return m_strFile;
    LoadJpeg(strFetched);
    // The fetched JPEG is needed only for decoding and is deleted whether or not that worked.
    DeleteFileA(strFetched);
  }
  // A picture that did not decode gets no BMP file: an empty one would only be left behind.
  if (!m_pBuffer) return m_strFile;
  MakeTempFileName(m_strFile, ".BMP");
  if (!m_strFile.IsEmpty()) SaveBmp(m_strFile);
  return m_strFile;
}

BOOL CDrawJpeg::SaveFrameAsJpeg(const BYTE* pDib, size_t nDibBytes, LPCSTR pszPath, int nWidth,
                                int nHeight) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  CString strPath(pszPath);
  // A forward slash is looked for first, and a backslash only when there is none.
  int last = strPath.ReverseFind('/');
  if (last < 0) last = strPath.ReverseFind('\\');
  // Failures are expected here (the folders exist already, or a parent is missing): the write
  // below tells whether the target could be made.
  for (const char* folder : kFixedFolders) CreateDirectoryA(folder, nullptr);
  // One level is made, the folder that directly holds the target. A slash at index 0, as in
  // "/a.jpg", means the root, which needs no making.
  if (last > 0) CreateDirectoryA(strPath.Left(last), nullptr);

  if (nWidth <= 0 || nHeight <= 0) return FALSE;
  const auto width = static_cast<WORD>(nWidth), height = static_cast<WORD>(nHeight);
  // An empty optional means the direct way did not settle this frame, and the longer way below is
  // taken. A value is final, even when it is FALSE.
  if (std::optional<BOOL> saved =
          SaveFrameDirectly(pDib, nDibBytes, width, height, kFrameQuality, pszPath))
    return *saved;
  // The longer way goes from DIB to bitmap, scales it, and goes back to a DIB for the JPEG writer.
  // The owning wrappers release what has been made so far at each early return.
  OwnedGdiObject frame(DibToBitmap(pDib, nDibBytes));
  if (!frame) return FALSE;
  OwnedGdiObject scaled(ScaleBitmap(static_cast<HBITMAP>(frame.get()), width, height));
  if (!scaled) return FALSE;
  OwnedGlobal dib(BitmapToDib(static_cast<HBITMAP>(scaled.get()), BI_RGB, nullptr));
  if (!dib) return FALSE;
  const auto* pixels = static_cast<const BYTE*>(GlobalLock(dib.get()));
  CString strError;
  BOOL written = pixels && WriteDibAsJpeg(pixels, GlobalSize(dib.get()), kFrameQuality, pszPath,
                                          &strError);
  // The unlock comes before the return, where the wrapper frees the block.
  GlobalUnlock(dib.get());
  return written;
}
