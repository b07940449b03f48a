// The renderer's video window: made the control's child on open and let go on close, placed in
// the control's client area above the control bar (keeping the picture's shape, stretched or at
// most its native size), full screen, and the host window grown to the native size.
#include <algorithm>

#include "platform/ui/WindowApi.h"
#include "player/CPlayer.h"

namespace {

constexpr LONG kVideoWindowStyle = static_cast<LONG>(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);

// The largest picture of the native shape inside width x height.
CSize FitPicture(double ratio, int width, int height) {
  if (width > height * ratio) return CSize(static_cast<int>(height * ratio), height);
  return CSize(width, static_cast<int>(width / ratio));
}

}  // namespace

BOOL CPlayer::SetVideoOwner(BOOL bDetach) {
  if (m_bAudioOnly) return TRUE;
  CComPtr<IMediaControl> control = GraphInterface<IMediaControl>();
  if (!control) return FALSE;
  CComPtr<IBasicVideo> video;
  CComPtr<IVideoWindow> window;
  if (FAILED(control.QueryInterface(&video)) || FAILED(control.QueryInterface(&window))) return FALSE;
  // A renderer that cannot even hide has no video to show.
  if (FAILED(window->put_Visible(OAFALSE))) m_bAudioOnly = TRUE;
  if (!m_bAudioOnly) {
    const HWND owner = bDetach || !m_pParent ? nullptr : m_pParent->GetSafeHwnd();
    window->put_WindowStyle(kVideoWindowStyle);
    window->put_MessageDrain(plat::OaHwndFromWindow(owner));
    window->put_Owner(plat::OaHwndFromWindow(owner));
  }
  UpdateVideoRect(bDetach);
  return TRUE;
}

void CPlayer::UpdateVideoRect(BOOL bEmpty) {
  if (!m_pGraph || !m_pParent) return;
  CComPtr<IMediaControl> control = GraphInterface<IMediaControl>();
  if (!control) return;
  CComPtr<IBasicVideo> video;
  CComPtr<IVideoWindow> window;
  control.QueryInterface(&video);
  if (FAILED(control.QueryInterface(&window))) return;

  CRect rcClient;
  m_pParent->GetClientRect(&rcClient);
  CPoint ptPicture(0, 0);
  CSize sizePicture(0, 0);
  if (!bEmpty) {
    const int nAreaWidth = rcClient.Width();
    const int nAreaHeight = rcClient.Height() - BarStripHeight();
    LONG lWidth = 0;
    LONG lHeight = 0;
    if (!video || FAILED(video->get_VideoWidth(&lWidth)) || FAILED(video->get_VideoHeight(&lHeight)))
      lWidth = lHeight = 0;
    m_sizeVideo = CSize(lWidth, lHeight);
    if (lWidth > 0 && lHeight > 0) {
      const double ratio = static_cast<double>(lWidth) / lHeight;
      sizePicture = m_bStretch ? FitPicture(ratio, nAreaWidth, nAreaHeight)
                               : FitPicture(ratio, std::min<int>(lWidth, nAreaWidth),
                                            std::min<int>(lHeight, nAreaHeight));
    }
    ptPicture = CPoint((nAreaWidth - sizePicture.cx) / 2, (nAreaHeight - sizePicture.cy) / 2);
  }
  window->put_Left(ptPicture.x);
  window->put_Top(ptPicture.y);
  window->put_Width(sizePicture.cx);
  window->put_Height(sizePicture.cy);

  // A picture at its native size counts as filling the control, so growing the host window to
  // the native size leaves such a side as it is.
  m_sizeDisplay = CSize(sizePicture.cx == m_sizeVideo.cx ? rcClient.Width() : sizePicture.cx,
                        sizePicture.cy == m_sizeVideo.cy ? rcClient.Height() : sizePicture.cy);
  if (m_bAudioOnly) m_sizeVideo = CSize(m_sizeDisplay.cx, BarStripHeight());
}

BOOL CPlayer::SetFullScreen(BOOL bFullScreen) {
  CComPtr<IVideoWindow> window = GraphInterface<IVideoWindow>();
  if (!window) return FALSE;
  window->put_FullScreenMode(bFullScreen ? OATRUE : OAFALSE);
  return TRUE;
}

void CPlayer::ResizeTopWindow() {
  if (!m_pGraph || !m_pParent) return;
  HWND top = m_hWnd;
  const HWND desktop = ::GetDesktopWindow();
  for (HWND parent = ::GetParent(top); parent && parent != desktop; parent = ::GetParent(top)) top = parent;
  CRect rcWindow;
  ::GetWindowRect(top, &rcWindow);
  // Nothing was shown, so there is no width to grow from; the height still makes room.
  const int dx = m_sizeDisplay.cx == 0 && m_sizeDisplay.cy == 0 ? 0 : m_sizeVideo.cx - m_sizeDisplay.cx;
  const int dy = m_sizeVideo.cy - m_sizeDisplay.cy;
  ::MoveWindow(top, rcWindow.left, rcWindow.top, rcWindow.Width() + dx, rcWindow.Height() + dy, TRUE);
}

void CPlayer::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateVideoRect(FALSE);
}
