// The user's input: the context menu with its commands and their update handlers, the mouse,
// the cursor and the keys.
#include "control/CTivanoCtrl.h"

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/IntResource.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"
#include "platform/core/VirtualKeys.h"
#include "player/CPlayer.h"
#include "resources/Resource.h"

// Windows passes (-1, -1) when the menu is requested from the keyboard, and the menu then opens at
// the centre of the client area: a screen rectangle from (100, 200) to (500, 400) gives (300,
// 300). A mouse point outside the client area opens nothing.
void CTivanoCtrl::OnContextMenu(CWnd*, CPoint point) {
  if (!IsControlReady() || !m_bEnableContextMenu || m_bFullScreen) return;
  CRect rect;
  GetClientRect(&rect);
  ClientToScreen(&rect);
  const bool fromMouse = point.x != -1 && point.y != -1;
  if (fromMouse && !rect.PtInRect(point)) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_CONTEXTMENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // The three check marks are set here from the members because OnUpdateCommand only enables or
  // disables these items.
  popup->CheckMenuItem(ID_REPEAT, MF_BYCOMMAND | (m_bRepeat ? MF_CHECKED : MF_UNCHECKED));
  popup->CheckMenuItem(ID_STRETCH_VIDEO, MF_BYCOMMAND | (m_bStretchVideo ? MF_CHECKED : MF_UNCHECKED));
  popup->CheckMenuItem(ID_FULLSCREEN, MF_BYCOMMAND | (m_bFullScreen ? MF_CHECKED : MF_UNCHECKED));
  if (!fromMouse) point = CPoint(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Returns TRUE for each command it knows, even one it disables, and FALSE for the rest. Until the
// control is ready player is null, so every known item is disabled.
BOOL CTivanoCtrl::OnUpdateCommand(UINT nID, CCmdUI* pCmdUI) {
  if (!pCmdUI) return FALSE;
  const BOOL ready = IsControlReady();
  CPlayer* player = ready ? m_pPlayer.get() : nullptr;
  // A track of -1 means there is nothing to choose, so the item is disabled and, as wanted is 0 to
  // 2, unchecked. With track 2 in open media, all three items of the group are enabled and only
  // the one whose wanted is 2 is checked.
  auto trackItem = [&](int track, int wanted) {
    pCmdUI->Enable(player && player->IsOpen() && track != -1);
    if (player) pCmdUI->SetCheck(track == wanted ? 1 : 0);
  };
  switch (nID) {
    case ID_PLAY:
      pCmdUI->Enable(player && player->CanPlay());
      return TRUE;
    case ID_PAUSE:
      pCmdUI->Enable(player && player->CanPause());
      return TRUE;
    case ID_STOP:
      // Media of unknown duration cannot be stopped from the menu; PN_PLAYING in OnPlayerNotify
      // follows the same rule for the bar's Stop button.
      pCmdUI->Enable(player && player->CanStop() && !player->IsDurationUnknown());
      return TRUE;
    case ID_REPEAT:
      pCmdUI->Enable(player && player->IsOpen() && !player->IsDurationUnknown());
      return TRUE;
    case ID_STRETCH_VIDEO:
    case ID_FULLSCREEN:
      pCmdUI->Enable(player && player->IsOpen() && !player->IsAudioOnly());
      return TRUE;
    case ID_KARAOKE_FIRST:
    case ID_KARAOKE_SECOND:
    case ID_KARAOKE_BOTH:
      trackItem(player ? player->GetKaraokeTrack() : -1,
                nID == ID_KARAOKE_FIRST ? 1 : nID == ID_KARAOKE_SECOND ? 2 : 0);
      return TRUE;
    case ID_AUDIO_LEFT:
    case ID_AUDIO_RIGHT:
    case ID_AUDIO_STEREO:
      trackItem(player ? player->GetAudioTrack() : -1, nID == ID_AUDIO_LEFT ? 1 : nID == ID_AUDIO_RIGHT ? 2 : 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// Serves both the menu and the WM_COMMAND messages OnKeyDown sends. The track commands return TRUE
// even when the control is not ready and nothing changes, so they never reach the base class.
BOOL CTivanoCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  switch (id) {
    case ID_PLAY: Play(); return TRUE;
    case ID_PAUSE: Pause(); return TRUE;
    case ID_STOP: Stop(); return TRUE;
    case ID_REPEAT: ToggleProperty(m_bRepeat, &CTivanoCtrl::OnRepeatChanged); return TRUE;
    case ID_STRETCH_VIDEO: ToggleProperty(m_bStretchVideo, &CTivanoCtrl::OnStretchVideoChanged); return TRUE;
    case ID_FULLSCREEN: ToggleProperty(m_bFullScreen, &CTivanoCtrl::OnFullScreenChanged); return TRUE;
    case ID_KARAOKE_FIRST:
    case ID_KARAOKE_SECOND:
    case ID_KARAOKE_BOTH:
      if (IsControlReady()) {
        // The member must be set before the notification, which reads it to pass the track to the
        // player.
        m_nKaraokeTrack = id == ID_KARAOKE_FIRST ? 1 : id == ID_KARAOKE_SECOND ? 2 : 0;
        OnKaraokeTrackChanged();
      }
      return TRUE;
    case ID_AUDIO_LEFT:
    case ID_AUDIO_RIGHT:
    case ID_AUDIO_STEREO:
      if (IsControlReady()) {
        m_nAudioTrack = id == ID_AUDIO_LEFT ? 1 : id == ID_AUDIO_RIGHT ? 2 : 0;
        OnAudioTrackChanged();
      }
      return TRUE;
    case ID_HELP: OnHelpCommand(); return TRUE;
    default: return COleControl::OnCommand(wParam, lParam);
  }
}

void CTivanoCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!IsControlReady()) return;
  if (m_bFullScreen) {
    // Set before the toggle so that PN_FULLSCREENLOST, whenever it arrives, sees that the user
    // left on purpose and does not reapply the mode.
    m_bFullScreenByClick = TRUE;
    ToggleProperty(m_bFullScreen, &CTivanoCtrl::OnFullScreenChanged);
  } else {
    if (!m_pPlayer || !m_pPlayer->IsOpen()) return;
    FireEvent(EVENTID_SCREENCLICK, EVENT_PARAM(VTS_NONE));
  }
  COleControl::OnLButtonDown(nFlags, point);
}

void CTivanoCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!IsControlReady()) return;
  // The right button counts as a screen click only when the context menu is disabled; otherwise
  // the press is left to the menu.
  if (!m_bEnableContextMenu) FireEvent(EVENTID_SCREENCLICK, EVENT_PARAM(VTS_NONE));
  COleControl::OnRButtonDown(nFlags, point);
}

// The control picks the cursor only over its own client area and with media open. Returning TRUE
// ends the processing, so the default cursor does not replace it; types other than 1 and 2 go to
// the base class.
BOOL CTivanoCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd && pWnd->GetSafeHwnd() == GetSafeHwnd() && nHitTest == HTCLIENT && IsControlReady() &&
      m_pPlayer->IsOpen()) {
    if (m_nCursorType == 1) {
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return TRUE;
    }
    if (m_nCursorType == 2) {
      SetCursor(LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_HANDCURSOR)));
      return TRUE;
    }
  }
  return COleControl::OnSetCursor(pWnd, nHitTest, message);
}

void CTivanoCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsControlReady() && m_pPlayer->IsOpen()) {
    switch (nChar) {
      case VK_ESCAPE:
      case VK_OEM_PERIOD:
        // In full screen the first press only leaves that mode; stopping takes another press.
        if (m_bFullScreen) {
          ToggleProperty(m_bFullScreen, &CTivanoCtrl::OnFullScreenChanged);
        } else if (m_pPlayer->CanStop()) {
          SendMessage(WM_COMMAND, ID_STOP, 0);
        }
        break;
      case VK_SPACE:
        if (m_pPlayer->CanPlay()) {
          SendMessage(WM_COMMAND, ID_PLAY, 0);
        } else if (m_pPlayer->CanPause()) {
          SendMessage(WM_COMMAND, ID_PAUSE, 0);
        }
        break;
      case VK_UP:
        // The step is clamped before sending, because OnVolumeChanged turns an out-of-range volume
        // into 50: 95 is sent as 100, not 105.
        SendMessage(WM_CTL_SETVOLUME, static_cast<WPARAM>(m_nVolume + 10 > 100 ? 100 : m_nVolume + 10), 0);
        break;
      case VK_DOWN:
        SendMessage(WM_CTL_SETVOLUME, static_cast<WPARAM>(m_nVolume - 10 < 0 ? 0 : m_nVolume - 10), 0);
        break;
      case 0x4D:
      case VK_SUBTRACT:
        SendMessage(WM_CTL_SETMUTE, m_bMute ? 0 : 1, 0);
        break;
      case VK_F12:
        SendMessage(WM_COMMAND, ID_FULLSCREEN, 0);
        break;
      default:
        break;
    }
  }
  COleControl::OnKeyDown(nChar, nRepCnt, nFlags);
}

short CTivanoCtrl::GetCursorType() { return m_nCursorType; }

// Any value is stored unchecked; it takes effect at the next OnSetCursor.
void CTivanoCtrl::SetCursorType(short nNewValue) {
  m_nCursorType = nNewValue;
  SetModifiedFlag(TRUE);
}
