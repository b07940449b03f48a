// Still pictures for the host: the current frame or the frame at a position handed out by
// address, and a frame written as a JPEG file, announced by a status text.
#include <string>

#include "control/CTivanoCtrl.h"
#include "images/CDrawJpeg.h"
#include "platform/os/FileReplacement.h"
#include "platform/os/Paths.h"
#include "player/CPlayer.h"

namespace {

// The frame's address travels in the pointer-sized value field, the type staying empty: a
// caller in this process reads the packed DIB there, any other sees an empty value.
VARIANT FrameVariant(BYTE* pFrame) {
  VARIANT value;
  VariantInit(&value);
  value.byref = pFrame;
  return value;
}

}  // namespace

VARIANT CTivanoCtrl::GetCurrentFrame() {
  if (!IsControlReady() || !m_pPlayer->IsOpen()) return FrameVariant(nullptr);
  return FrameVariant(m_pPlayer->GrabCurrentFrame());
}

VARIANT CTivanoCtrl::GetFrameAt(double nPos) {
  if (!IsControlReady() || !m_pPlayer->IsOpen()) return FrameVariant(nullptr);
  return FrameVariant(m_pPlayer->GrabFrameAt(nPos));
}

BOOL CTivanoCtrl::SaveAsJpg(double nPos, long nWidth, long nHeight, LPCSTR pszPath) {
  if (!IsControlReady() || !pszPath || !*pszPath) return FALSE;
  if (!m_pPlayer->IsOpen()) return FALSE;
  BYTE* frame = nullptr;
  if (nPos == -1) {
    frame = m_pPlayer->GrabCurrentFrame();
    nPos = GetPos();
  } else {
    if (nPos > m_pPlayer->GetDuration()) nPos = m_pPlayer->GetDuration() - 1;
    frame = m_pPlayer->GrabFrameAt(nPos);
  }
  if (!frame) return FALSE;
  CString status;
  status.Format("Image captured at %.0f sec", nPos);
  FireEvent(EVENTID_STATUSCHANGE, EVENT_PARAM(VTS_BSTR), static_cast<LPCSTR>(status));

  // The frame is written beside the target and takes its place only once it is whole, so a
  // failed save leaves an existing file as it was; what is no file is never written through.
  const std::string target = plat::ResolvePath(pszPath);
  if (target.empty()) return FALSE;
  plat::FileReplacement replacement(target);
  if (!replacement.Problem().empty()) return FALSE;
  CDrawJpeg writer(this);
  if (!writer.SaveFrameAsJpeg(frame, m_pPlayer->GetFrameBytes(), replacement.PartialPath().c_str(),
                              static_cast<int>(nWidth), static_cast<int>(nHeight)))
    return FALSE;
  return replacement.Commit();
}
