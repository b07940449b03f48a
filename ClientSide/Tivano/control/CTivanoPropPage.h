#pragma once
// The control's property page "General" (dialog 200): the six switches, the logo and the media
// URL, exchanged with the control's properties of the same meaning. The page is a COM object
// made by its class factory; the frame that shows it owns it, on the frame's thread.
#include "platform/com/COlePropertyPage.h"
#include "platform/core/CString.h"

class CTivanoPropPage : public COlePropertyPage {
 public:
  CTivanoPropPage();

  BOOL m_bAutoStart = FALSE;
  BOOL m_bShowControlBar = FALSE;
  BOOL m_bEnableContextMenu = FALSE;
  BOOL m_bFullScreen = FALSE;
  BOOL m_bRepeat = FALSE;
  BOOL m_bStretchVideo = FALSE;
  CString m_strLogo;
  CString m_strMediaURL;

 protected:
  // Each control's property exchange comes before its dialog exchange, in the order of the page.
  void DoDataExchange(CDataExchange* pDX) override;
};
