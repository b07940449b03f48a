#pragma once
// A small control with the eight properties the control's property page edits, each with a
// change notification that records its name, and that page as its one property page. Used on
// its window's thread, like any control.
#include <string>
#include <vector>

#include "platform/com/COleControl.h"
#include "platform/com/DispatchMap.h"

namespace moduletest {

class CPagedCtrl : public COleControl {
 public:
  CPagedCtrl();

  BOOL m_bAutoStart = TRUE;
  BOOL m_bShowControlBar = TRUE;
  BOOL m_bEnableContextMenu = FALSE;
  BOOL m_bFullScreen = FALSE;
  BOOL m_bRepeat = FALSE;
  BOOL m_bStretchVideo = TRUE;
  CString m_strLogo = "LOGO.BMP";
  CString m_strMediaURL = "CLIP.MPG";
  // The change notifications that ran, in order.
  std::vector<std::string> m_changed;

  void OnAutoStartChanged() { m_changed.push_back("AutoStart"); }
  void OnShowControlBarChanged() { m_changed.push_back("ShowControlBar"); }
  void OnEnableContextMenuChanged() { m_changed.push_back("EnableContextMenu"); }
  void OnFullScreenChanged() { m_changed.push_back("FullScreen"); }
  void OnRepeatChanged() { m_changed.push_back("Repeat"); }
  void OnStretchVideoChanged() { m_changed.push_back("StretchVideo"); }
  void OnLogoChanged() { m_changed.push_back("Logo"); }
  void OnMediaURLChanged() { m_changed.push_back("MediaURL"); }

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  LPCLSID GetPropPageIDs(ULONG& count) override;
  plat::TypeLibraryHeader GetTypeLibraryHeader() const override;

  DECLARE_DISPATCH_MAP()
};

}  // namespace moduletest
