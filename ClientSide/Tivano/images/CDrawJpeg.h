#pragma once
// The image object: the file work behind the logo (a JPEG picture turned into a temporary BMP
// file) and behind a saved frame (a packed DIB scaled and written as a JPEG file). The control
// makes one on its stack for one load or one save; the object owns its decoded picture. One
// thread uses an object.
#include <cstddef>
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CWnd;

class CDrawJpeg {
 public:
  static constexpr int kFrameQuality = 100;

  explicit CDrawJpeg(CWnd* pWnd);
  virtual ~CDrawJpeg();
  CDrawJpeg(const CDrawJpeg&) = delete;
  CDrawJpeg& operator=(const CDrawJpeg&) = delete;

  // Decodes the JPEG file into m_pBuffer as BGR bottom-up rows; a failed read leaves no buffer
  // and the size 0 x 0.
  void LoadJpeg(LPCSTR pszFile);
  // Writes m_pBuffer as a 24-bit BMP file (created or emptied); nothing without a buffer. File
  // errors end the writing silently.
  void SaveBmp(LPCSTR pszFile);
  // A local JPEG path or an HTTP URL of a JPEG picture → the path of a new temporary BMP file of
  // it, which the caller deletes; empty when it cannot be fetched or decoded. A fetched file is
  // deleted once decoded.
  CString LoadLogoBitmap(const CString& strSource);
  // Writes the frame (a packed DIB of nDibBytes bytes at its own size) at nWidth x nHeight as a
  // JPEG file at the path, after making the program's fixed folders and the path's own folder
  // (one level). FALSE when the frame cannot be converted or scaled (one dimension growing while
  // the other shrinks) or the file cannot be written.
  BOOL SaveFrameAsJpeg(const BYTE* pDib, size_t nDibBytes, LPCSTR pszPath, int nWidth,
                       int nHeight);

  CWnd* m_pWnd;                       // the owner window; not owned
  std::unique_ptr<BYTE[]> m_pBuffer;  // the decoded picture, BGR bottom-up, no row padding
  int m_nWidth = 0;                   // the picture's width; for a frame save, the target's
  int m_nHeight = 0;
  CString m_strFile;                  // the temporary BMP file made from the logo
};
