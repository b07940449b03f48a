// What the control paints itself: the background and, while nothing is loaded, the idle
// picture: the logo scaled into the picture area and the countdown to the event's start.
#include <algorithm>
#include <cstring>

#include "control/CTivanoCtrl.h"
#include "images/DibUtilities.h"
#include "net/WriteTrace.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/WinGdi.h"
#include "player/CPlayer.h"
#include "player/RefTime.h"
#include "widgets/COffscreenDC.h"

LOGFONT CountdownFont(int nWidth, int nPictureHeight) {
  LOGFONT font;
  std::memset(&font, 0, sizeof(font));
  // The countdown text has ten characters. At a tenth of the height, and 0.45 of that in width,
  // they take about 0.45 of the height, so a wider area is sized by its height and a narrower one
  // by its width. 320 x 240 gives height 24 and width 10; 100 x 240 gives width 10 and height 22.
  if (nWidth > 0.45 * nPictureHeight) {
    font.lfHeight = static_cast<LONG>(nPictureHeight * 0.1);
    font.lfWidth = static_cast<LONG>(nPictureHeight * 0.45 * 0.1);
  } else {
    font.lfWidth = static_cast<LONG>(nWidth * 0.1);
    font.lfHeight = static_cast<LONG>(nWidth / 0.45 * 0.1);
  }
  font.lfWeight = 100;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

void CTivanoCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect&) {
  COffscreenDC surface(pdc, 1, PS_SOLID, m_crBackground, rcBounds);
  CBrush background(m_crBackground);
  // Filled before the readiness check, so a control still being set up shows its background
  // colour.
  surface.FillRect(&rcBounds, &background);
  const int width = rcBounds.Width();
  const int pictureHeight = m_bShowControlBar ? rcBounds.Height() - BAR_HEIGHT : rcBounds.Height();
  if (!IsControlReady()) {
    WriteTrace("CTivanoCtrl::OnDraw Failed");
    return;
  }
  const int state = m_pPlayer->GetState();
  if (state == PLAYER_PLAYING || state == PLAYER_PAUSED || state == PLAYER_STOPPED || !m_bShowIdle) return;
  DrawLogo(&surface, width, pictureHeight);
  DrawCountdown(&surface, width, pictureHeight);
}

void CTivanoCtrl::DrawLogo(CDC* pDC, int nWidth, int nPictureHeight) {
  BITMAP info;
  if (!m_hLogoBitmap || !CBitmap::FromHandle(m_hLogoBitmap)->GetBitmap(&info)) return;
  int w = info.bmWidth;
  int h = info.bmHeight;
  if (w <= 0 || h <= 0) return;
  const double aspect = static_cast<double>(w) / h;
  // Capping by the logo's own size means it is shrunk but never enlarged. A 400 x 200 logo in 320
  // x 240 is drawn 320 x 160; a 200 x 400 one exceeds 240 * 0.5 in width and becomes 120 x 240.
  w = std::min(w, nWidth);
  h = std::min(h, nPictureHeight);
  int drawnWidth = w;
  int drawnHeight = static_cast<int>(w / aspect);
  if (w > h * aspect) {
    drawnWidth = static_cast<int>(h * aspect);
    drawnHeight = h;
  }
  // A very long, thin logo can truncate to 0, and an area lower than the bar is negative.
  if (drawnWidth <= 0 || drawnHeight <= 0) return;
  HBITMAP scaled = ScaleBitmap(m_hLogoBitmap, static_cast<WORD>(drawnWidth), static_cast<WORD>(drawnHeight));
  if (!scaled) return;
  CDC memory;
  if (memory.CreateCompatibleDC(pDC)) {
    HGDIOBJ old = memory.SelectObject(scaled);
    pDC->BitBlt((nWidth - drawnWidth) / 2, (nPictureHeight - drawnHeight) / 2, drawnWidth, drawnHeight, &memory, 0,
                0, SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a DC.
    memory.SelectObject(old);
  }
  DeleteObject(scaled);
}

void CTivanoCtrl::DrawCountdown(CDC* pDC, int nWidth, int nPictureHeight) {
  // A start of 0 means no countdown.
  if (m_dEventStart == 0.0 || m_dEventClock >= m_dEventStart) return;
  const LOGFONT description = CountdownFont(nWidth, nPictureHeight);
  CFont font;
  if (!font.CreateFontIndirect(&description)) return;
  const long remaining = plat::WholeSeconds(m_dEventStart - m_dEventClock);
  CString text;
  // 3725 seconds left show as 01:02:05.
  text.Format(" %0#2ld:%0#2ld:%0#2ld ", remaining / 3600, (remaining % 3600) / 60, remaining % 60);
  CFont* old = pDC->SelectObject(&font);
  const CSize extent = pDC->GetTextExtent(text);
  const int x = (nWidth - extent.cx) / 2;
  // With a logo the text moves to the bottom edge.
  const int y = m_hLogoBitmap ? nPictureHeight - extent.cy - 1 : (nPictureHeight - extent.cy) / 2;
  pDC->SetBkColor(RGB(0, 0, 0));
  pDC->SetTextColor(RGB(255, 0, 0));
  pDC->TextOut(x, y, text);
  // The font leaves the DC before its destructor deletes it.
  pDC->SelectObject(old);
}
