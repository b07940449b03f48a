// The control's window: the children made with it, their layout on a resize, and the order in
// which the control shuts down when its window goes.
#include "control/CTivanoCtrl.h"

#include "net/WriteTrace.h"
#include "platform/core/Events.h"
#include "platform/ui/CrossThread.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageBox.h"
#include "player/CPlayer.h"
#include "resources/Resource.h"

int CTivanoCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (COleControl::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndControlBar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_CONTROLBAR)) {
    AfxMessageBox("Failed to create control bar. Quitting.", MB_OK);
    return -1;
  }
  m_wndControlBar.DisableAll();
  CRect rect;
  GetClientRect(&rect);
  m_pPlayer = std::make_unique<CPlayer>(this);
  if (!m_pPlayer->Create(nullptr, nullptr, WS_CHILD, rect, this, IDC_PLAYER_WINDOW)) {
    AfxMessageBox("Failed to create player control. Quitting.", MB_OK);
    return -1;
  }
  m_pPlayer->SetBarHeight(BAR_HEIGHT);
  m_pPlayer->SetOwnerObject(GetUnknown());
  if (m_pVolDlg) {
    if (!m_pVolDlg->Create(IDD_VOLDLG, this)) {
      AfxMessageBox("Failed to create volume control. Quitting.", MB_OK);
      return -1;
    }
    m_pVolDlg->ShowWindow(SW_HIDE);
  }
  if (!m_wndAnimate.Create(WS_CHILD | ACS_CENTER, CRect(0, 0, ANIMATION_SIZE, ANIMATION_SIZE), this, IDC_ANIMATION)) {
    AfxMessageBox("Failed to create spin control. Quitting.", MB_OK);
    return -1;
  }
  PostMessage(WM_CTL_APPLYPROPS, 0, 0);
  m_bCreated = TRUE;
  WriteTrace("CTivanoCtrl::OnCreate");
  return 0;
}

void CTivanoCtrl::OnSize(UINT nType, int cx, int cy) {
  COleControl::OnSize(nType, cx, cy);
  if ((cx == 0 && cy == 0) || !IsControlReady() || m_bFullScreen) return;
  if (m_pPlayer->GetSafeHwnd()) m_pPlayer->SendMessage(WM_SIZE, nType, MAKELONG(cx, cy));
  CRect bar(0, 0, 0, 0);
  // A hidden bar is given an empty rectangle, and the picture area then takes the full height.
  if (m_bShowControlBar) bar = CRect(0, cy - BAR_HEIGHT, cx, cy);
  m_wndControlBar.MoveWindow(&bar, TRUE);
  const int pictureHeight = m_bShowControlBar ? cy - BAR_HEIGHT : cy;
  // In a picture area smaller than the animation the centring offsets would be negative, so the
  // animation is neither shown nor moved.
  if (m_wndAnimate.GetSafeHwnd() && cx >= ANIMATION_SIZE && pictureHeight >= ANIMATION_SIZE) {
    if (m_bOpening) m_wndAnimate.ShowWindow(SW_SHOW);
    m_wndAnimate.MoveWindow((cx - ANIMATION_SIZE) / 2, (pictureHeight - ANIMATION_SIZE) / 2, ANIMATION_SIZE,
                            ANIMATION_SIZE, TRUE);
  }
  WriteTrace("CTivanoCtrl::OnSize");
}

namespace {

// A running worker is given this long to end on its own before it is released and given the
// open's bound, and the released graph this long to stop its streaming threads.
constexpr DWORD kWorkerGraceMs = 200;
constexpr DWORD kGraphReleaseMs = 1000;

}  // namespace

void CTivanoCtrl::OnDestroy() {
  // A host may close the control while its error dialog runs; the dialog goes with the control.
  if (m_errorDlg.IsShown()) m_errorDlg.EndDialog(IDCANCEL);
  m_bDestroying = TRUE;
  // A logo still being fetched has no window left to be drawn in.
  m_logoFetches.clear();
  m_wndControlBar.StopBuffering();
  OnSetMute(1);
  // The waits for the worker end as soon as it has: its sends are answered meanwhile, so one
  // that has only its last steps to hand over (the open's end, its error) ends at once, with
  // its events, instead of being waited out.
  if (m_bOpening && m_hOpenThread) plat::WaitServingSends(m_hOpenThread, kWorkerGraceMs);
  if (m_bOpening) {
    if (m_hOpenEvent) SetEvent(m_hOpenEvent);
    EndOpenWorker(1, WorkerSends::Served);
  }
  if (m_bPlayTimer) {
    KillTimer(IDT_PLAY);
    m_bPlayTimer = FALSE;
  }
  if (m_bCountdownTimer) {
    KillTimer(IDT_COUNTDOWN);
    m_bCountdownTimer = FALSE;
  }
  if (m_piHelp && m_piHelp->IsRunning()) m_piHelp->Terminate(1);
  m_piHelp.reset();
  WriteTrace("CTivanoCtrl::OnDestroy : Before Close");
  Close();
  WriteTrace("CTivanoCtrl::OnDestroy : After Close");
  if (m_pPlayer) m_pPlayer->WaitForReleasedGraphs(kGraphReleaseMs);
  m_bDestroying = FALSE;
  COleControl::OnDestroy();
}
