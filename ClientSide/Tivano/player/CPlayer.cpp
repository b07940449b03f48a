// The engine's window, its notifications and its error texts.
#include "player/CPlayer.h"

#include "platform/ui/WindowApi.h"
#include "resources/Resource.h"

CPlayer::CPlayer(CWnd* pParent) : m_pParent(pParent) {}

CPlayer::~CPlayer() {
  // The window goes first, so no message reaches the members once they start to go.
  DestroyWindow();
  ReleaseGraph();
  FreeFrame();
}

LRESULT CPlayer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Released last, when nothing of this engine is used any more: it may free the engine.
  const CComPtr<IUnknown> keepOwner(m_pOwnerObject);
  switch (message) {
    case WM_GRAPHNOTIFY:
      OnGraphNotify();
      return 0;
    case WM_PLAYER_OPENSTEP:
      return OnOpenStep(wParam);
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

int CPlayer::OnCreate(LPCREATESTRUCT create) {
  // An open on an engine without a graph still reports through the window.
  NewOpenContext(nullptr);
  return CWnd::OnCreate(create);
}

void CPlayer::NotifyParent(int nCode, LONG lValue) {
  if (!m_pParent || !::IsWindow(m_pParent->GetSafeHwnd())) return;
  m_pParent->SendMessage(WM_PLAYERNOTIFY, static_cast<WPARAM>(nCode), static_cast<LPARAM>(lValue));
}

void CPlayer::SetError(UINT nStringId) {
  m_strError.LoadString(nStringId);
  NotifyParent(PN_ERROR, 0);
}

void CPlayer::ReportError(HRESULT hr, LONG lDetail) {
  m_strError.Empty();
  m_lError = hr;
  UINT nId = IDS_ERR_INTERNAL_GRAPH;
  switch (static_cast<DWORD>(hr)) {
    case 0x800C000Du: nId = IDS_ERR_PROTOCOL_MISSING; break;
    case 0x80040217u: nId = IDS_ERR_CANNOT_CONNECT; break;
    case 0x80004005u:
    case 0x80040216u: nId = IDS_ERR_NOT_FOUND; break;
    case 0x00040267u: nId = IDS_ERR_CANNOT_CREATE_STREAM; break;
    case 0x80040243u: nId = IDS_ERR_SEEK_POSITION; break;
    case 0x8004022Eu: nId = IDS_ERR_TIMED_OUT; break;
    // A stream that no installed element decodes: the details name the element.
    case 0x80040265u: nId = IDS_ERR_NOT_SUPPORTED; break;
    default: break;
  }
  // A detail above 1 is the server's own error number, which says more than the HRESULT does.
  if (nId != IDS_ERR_INTERNAL_GRAPH && lDetail > 1) nId = MapServerError(lDetail);

  CString strFormat;
  strFormat.LoadString(nId);
  if (nId == IDS_ERR_INTERNAL_GRAPH)
    m_strError.Format(strFormat, static_cast<LONG>(hr));
  else if (nId == IDS_ERR_INTERNAL_SERVER)
    m_strError.Format(strFormat, static_cast<LONG>(lDetail));
  else
    m_strError = strFormat;
  const BOOL bNumbered = nId == IDS_ERR_INTERNAL_GRAPH || nId == IDS_ERR_INTERNAL_SERVER;
  NotifyParent(PN_ERROR, bNumbered ? 1 : 0);
}

UINT CPlayer::MapServerError(LONG lDetail) {
  m_lError = lDetail;
  switch (lDetail) {
    case 6:
    case 14:
    case 15: return IDS_ERR_DISCONNECTED;
    case 7: return IDS_ERR_NOT_FOUND;
    case 10: return IDS_ERR_NOT_SUPPORTED;
    case 26: return IDS_ERR_OUT_OF_MEMORY;
    case 44: return IDS_ERR_NETWORK_FAILURE;
    case 47: return IDS_ERR_AUTHENTICATION;
    default: return IDS_ERR_INTERNAL_SERVER;
  }
}

int CPlayer::BarStripHeight() const { return m_bShowControlBar ? m_wBarHeight + 1 : 0; }
