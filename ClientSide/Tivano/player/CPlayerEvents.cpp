// The graph's events: drained whole on every notify message, each turned into a change of the
// engine's members or a notification to the control, and freed after it was handled.
#include "player/CPlayer.h"

void CPlayer::OnGraphNotify() {
  if (!m_pGraph) return;
  CComPtr<IMediaEventEx> events = GraphInterface<IMediaEventEx>();
  if (!events) return;
  // A handler may close the medium; what is still queued then goes with its graph.
  const CComPtr<IGraphBuilder> graph = m_pGraph;
  LONG lCode = 0;
  LONG_PTR lParam1 = 0;
  LONG_PTR lParam2 = 0;
  while (m_pGraph == graph && SUCCEEDED(events->GetEvent(&lCode, &lParam1, &lParam2, 0))) {
    switch (lCode) {
      case EC_COMPLETE:
        if (m_bStreamSwitch) break;
        if (IsDurationUnknown()) {
          // A live stream that ends has been cut off.
          ReportError(static_cast<HRESULT>(lParam1), static_cast<LONG>(lParam2));
          CloseMedia();
        } else {
          SetAtEnd(TRUE);
          if (m_pParent && ::IsWindow(m_pParent->GetSafeHwnd())) m_pParent->PostMessage(WM_PLAYERATEND, 0, 0);
        }
        break;
      case EC_USERABORT:
        ReportError(static_cast<HRESULT>(lParam1), static_cast<LONG>(lParam2));
        CloseMedia();
        break;
      case EC_ERRORABORT:
        CloseMedia();
        break;
      case EC_BUFFERING_DATA:
        NotifyParent(PN_BUFFERING, lParam1 != 0 ? 0 : GetState());
        break;
      case EC_FULLSCREEN_LOST:
        NotifyParent(PN_FULLSCREENLOST, 0);
        break;
      case EC_ASF_RECONNECTED:
        NotifyParent(PN_RECONNECTED, 0);
        break;
      case EC_CHANGE_STATE:
        if (lParam1 != 0) {
          m_nHeldState = GetState();
          m_nState = PLAYER_PAUSED;
        } else {
          m_nState = m_nHeldState;
        }
        NotifyParent(m_nState, 0);
        break;
      case EC_ANIMATION_STATE:
        if (lParam1 != 0)
          m_bAnimation = TRUE;
        else
          NotifyParent(PN_ANIMATIONSTOP, 0);
        break;
      case EC_SLIDER:
        // Reported with the next successful play.
        m_bSlider = lParam1 != 0 ? TRUE : FALSE;
        break;
      case EC_MPEG_CONNECTION:
        m_bStreamSwitch = lParam1 == 0 ? TRUE : FALSE;
        NotifyParent(PN_STREAMSWITCH, static_cast<LONG>(lParam1));
        break;
      default:
        break;
    }
    events->FreeEventParams(lCode, lParam1, lParam2);
  }
}
