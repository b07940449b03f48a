/*
 * Implements a control that draws nothing and exposes eight properties through its dispatch map,
 * under ids 1 to 8. A property put stores the new value in the mapped member and then calls its
 * change handler. The ids below identify the control's two interfaces, class and type library, and
 * its property page is named by a class id declared elsewhere.
 */
#include "module/PagedControl.h"

#include "control/TivanoGuids.h"

namespace moduletest {
namespace {

// The four ids differ only in their last byte, 01 to 04, so another id added in this pattern needs
// a byte not yet used.
constexpr IID kDispatchIid = {0x6B2E41D0, 0x3C77, 0x4A19, {0x9D, 0x52, 0x17, 0xE8, 0x0A, 0x6F, 0x21, 0x01}};
constexpr IID kEventsIid = {0x6B2E41D0, 0x3C77, 0x4A19, {0x9D, 0x52, 0x17, 0xE8, 0x0A, 0x6F, 0x21, 0x02}};
constexpr CLSID kClsid = {0x6B2E41D0, 0x3C77, 0x4A19, {0x9D, 0x52, 0x17, 0xE8, 0x0A, 0x6F, 0x21, 0x03}};
constexpr GUID kLibid = {0x6B2E41D0, 0x3C77, 0x4A19, {0x9D, 0x52, 0x17, 0xE8, 0x0A, 0x6F, 0x21, 0x04}};

CLSID g_pages[] = {CLSID_TivanoPropPage};

}  // namespace

CPagedCtrl::CPagedCtrl() { InitializeIIDs(&kDispatchIid, &kEventsIid); }

BEGIN_DISPATCH_MAP(CPagedCtrl, COleControl)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "AutoStart", 1, m_bAutoStart, OnAutoStartChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "ShowControlBar", 2, m_bShowControlBar, OnShowControlBarChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "EnableContextMenu", 3, m_bEnableContextMenu, OnEnableContextMenuChanged,
                          VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "FullScreen", 4, m_bFullScreen, OnFullScreenChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "Repeat", 5, m_bRepeat, OnRepeatChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "StretchVideo", 6, m_bStretchVideo, OnStretchVideoChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "Logo", 7, m_strLogo, OnLogoChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CPagedCtrl, "MediaURL", 8, m_strMediaURL, OnMediaURLChanged, VT_BSTR)
END_DISPATCH_MAP()

void CPagedCtrl::OnDraw(CDC*, const CRect&, const CRect&) {}

// Hands out the static array itself, not a copy, so the pointer stays valid after the call. The
// count must equal the number of entries in g_pages.
LPCLSID CPagedCtrl::GetPropPageIDs(ULONG& count) {
  count = 1;
  return g_pages;
}

plat::TypeLibraryHeader CPagedCtrl::GetTypeLibraryHeader() const {
  return plat::TypeLibraryHeader{kLibid,     1, 0, "PAGEDLib", "Paged control module", "Paged.hlp", "_DPaged",
                                 "Dispatch interface for the paged control", "_DPagedEvents",
                                 "Event interface for the paged control", kClsid, "Paged", "Paged control"};
}

}  // namespace moduletest
