#pragma once
// The volume popup: a modeless dialog (template 201) with a vertical slider, loud at the top, and
// a push-like Mute box. The control creates it once, loads it from its own settings each time it
// shows it, and gets every change as a synchronous WM_CTL_SETVOLUME or WM_CTL_SETMUTE. The
// popup hides itself when it loses the activation. The control owns the object; everything runs
// on the control's window thread.
#include "platform/ui/CDialog.h"
#include "platform/ui/CSliderCtrl.h"
#include "widgets/VolumeMessages.h"

class CScrollBar;

class CVolDlg : public CDialog {
 public:
  // The parent is the control: the popup's owner and where its messages go (not owned; null
  // sends nothing).
  explicit CVolDlg(CWnd* pParent);

  // Checks or clears Mute; the slider is enabled exactly when not muted.
  void SetMute(BOOL bMute);
  // Volume 0 to 100; the slider shows 100 - volume, so 100 puts the thumb at the top.
  void SetVolume(int nVolume);
  BOOL GetMute();
  int GetVolume();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  BOOL OnNcActivate(BOOL bActive) override;

 private:
  void OnMute();
  void SendToControl(UINT message, WPARAM wParam) const;

  CWnd* m_pControl;
  int m_nSliderPos = 50;  // 100 - volume
  BOOL m_bMute = FALSE;
  // Bound to the slider by the first exchange, so its range can be set through the object.
  CSliderCtrl m_slider;
};
