#pragma once
// plat::PropertyFrame: the modal frame OleCreatePropertyFrame shows: a page area sized for the
// largest page and a row of OK, Cancel and Apply buttons. OK and Apply apply the pages that hold
// changes; the pages are deactivated before the frame's window goes. Lives on the calling thread
// for one DoModal.
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/PropertyPages.h"
#include "platform/ui/CDialog.h"

namespace plat {

class PropertyFrame : public CDialog {
 public:
  PropertyFrame(std::string caption, CWnd* owner, CPoint origin, std::vector<CComPtr<IPropertyPage>> pages);

 protected:
  BOOL CreateDialogWindow(HWND owner) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void ApplyDirtyPages();

  std::string m_caption;
  CPoint m_origin;
  std::vector<CComPtr<IPropertyPage>> m_pages;
  bool m_activated = false;
};

}  // namespace plat
