/*
 * Makes the property page creatable by its CLSID and moves its values between the control's
 * properties, the page's members and the dialog's controls. A global object enters the creator in
 * the class table as the library loads and takes it out as it unloads. From then on the framework
 * calls DoDataExchange in both directions, and the members are the halfway point of each transfer.
 */
#include "control/CTivanoPropPage.h"

#include "control/TivanoGuids.h"
#include "platform/com/ClassTable.h"
#include "platform/com/PropertyPageExchange.h"
#include "resources/Resource.h"

namespace {

// The page's creator is in the class table while the library is loaded; its factory and the
// frame find it there.
class PageClassRegistration {
 public:
  PageClassRegistration() {
    plat::RegisterBuiltinClass(CLSID_TivanoPropPage, [](REFIID riid, void** ppv) {
      return plat::CreateComInstance<CTivanoPropPage>(riid, ppv);
    });
  }
  // An entry left behind would point to a creator whose code is gone once the library is unloaded.
  ~PageClassRegistration() { plat::RevokeBuiltinClass(CLSID_TivanoPropPage); }
  PageClassRegistration(const PageClassRegistration&) = delete;
  PageClassRegistration& operator=(const PageClassRegistration&) = delete;
};

// C++ sets no order between globals of different source files, so another file's global
// constructor must not count on this entry.
PageClassRegistration g_pageClass;

}  // namespace

CTivanoPropPage::CTivanoPropPage() : COlePropertyPage(IDD_PROPPAGE_TIVANO, IDS_TIVANO_PPG_CAPTION) {}

void CTivanoPropPage::DoDataExchange(CDataExchange* pDX) {
  // On loading, the property fills the member before the DDX call shows it. On saving, the DDX
  // call fills the member, and the property is written later by DDP_PostProcessing, which
  // therefore has to stay last.
  DDP_Check(pDX, IDC_CHECK_AUTOSTART, m_bAutoStart, "AutoStart");
  DDX_Check(pDX, IDC_CHECK_AUTOSTART, m_bAutoStart);
  DDP_Check(pDX, IDC_CHECK_SHOWCONTROLBAR, m_bShowControlBar, "ShowControlBar");
  DDX_Check(pDX, IDC_CHECK_SHOWCONTROLBAR, m_bShowControlBar);
  DDP_Check(pDX, IDC_CHECK_CONTEXTMENU, m_bEnableContextMenu, "EnableContextMenu");
  DDX_Check(pDX, IDC_CHECK_CONTEXTMENU, m_bEnableContextMenu);
  DDP_Check(pDX, IDC_CHECK_FULLSCREEN, m_bFullScreen, "FullScreen");
  DDX_Check(pDX, IDC_CHECK_FULLSCREEN, m_bFullScreen);
  DDP_Check(pDX, IDC_CHECK_REPEAT, m_bRepeat, "Repeat");
  DDX_Check(pDX, IDC_CHECK_REPEAT, m_bRepeat);
  DDP_Check(pDX, IDC_CHECK_STRETCHVIDEO, m_bStretchVideo, "StretchVideo");
  DDX_Check(pDX, IDC_CHECK_STRETCHVIDEO, m_bStretchVideo);
  DDP_Text(pDX, IDC_EDIT_LOGO, m_strLogo, "Logo");
  DDX_Text(pDX, IDC_EDIT_LOGO, m_strLogo);
  DDP_Text(pDX, IDC_EDIT_MEDIAURL, m_strMediaURL, "MediaURL");
  DDX_Text(pDX, IDC_EDIT_MEDIAURL, m_strMediaURL);
  DDP_PostProcessing(pDX);
}
