/*
 * Implements a test control that reports what reaches it through fired events, and makes it
 * creatable in this process. Automation calls arrive through the dispatch map, while mouse, key
 * and menu input arrives through the window handlers. A right click shows a popup built from the
 * static menu tables, and the chosen item returns through OnCommand, which flips the loop flag
 * that the next popup shows as a check mark. RegisterTestControl has to run before the class is
 * created by its id or the menu is loaded; RevokeTestControl withdraws the class and the ProgID
 * but leaves the menu tables registered.
 */
#include "host/HostTestControl.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ClassTable.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Resources.h"

namespace hosttest {
namespace {

// The event map and the FireEvent calls share these ids, so an event fired under one reaches the
// container under the name the map gives it.
constexpr DISPID kEventOpening = 1;
constexpr DISPID kEventOpen = 2;
constexpr DISPID kEventClick = 3;
constexpr DISPID kEventKey = 4;
constexpr DISPID kEventCommand = 5;
constexpr const char* kProgId = "HostTest.HostTestCtrl.1";

using plat::MenuCommand;
using plat::MenuItemTemplate;
using plat::MenuPopup;
using plat::MenuSeparator;

// The tables are declared innermost first, because each popup refers to the array of its own
// items.
constexpr MenuItemTemplate kDeeper[] = {MenuCommand("&Deep\tD", kCommandDeep)};
constexpr MenuItemTemplate kContext[] = {
    MenuCommand("&Loop", kCommandLoop),
    MenuSeparator(),
    MenuCommand("&Grey", kCommandGrey, MF_GRAYED),
    MenuPopup("&More", kDeeper),
};
// The bar's only entry is the context menu, which is why OnRButtonUp takes submenu 0.
constexpr MenuItemTemplate kBar[] = {MenuPopup("Context", kContext)};
constexpr plat::MenuTemplate kMenus[] = {{kMenuId, kBar}};

// The function's own address identifies the module, so the menus are registered under whichever
// binary this code is linked into.
HINSTANCE TestModule() { return plat::ModuleHandleOf(reinterpret_cast<const void*>(&TestModule)); }

}  // namespace

CHostTestCtrl::CHostTestCtrl() { InitializeIIDs(&IID_DHostTest, &IID_DHostTestEvents); }

BEGIN_DISPATCH_MAP(CHostTestCtrl, COleControl)
  DISP_PROPERTY_NOTIFY_ID(CHostTestCtrl, "MediaURL", 1, m_strMediaURL, OnMediaURLChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CHostTestCtrl, "Volume", 2, m_nVolume, OnVolumeChanged, VT_I4)
  DISP_FUNCTION_ID(CHostTestCtrl, "Open", 3, Open, VT_I4, VTS_BSTR, "szFileName")
  DISP_FUNCTION_ID(CHostTestCtrl, "Add", 4, Add, VT_R8, VTS_R8 VTS_I4, "a, b")
  DISP_FUNCTION_ID(CHostTestCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CHostTestCtrl, COleControl)
  EVENT_CUSTOM_ID("Opening", kEventOpening, VTS_BSTR, "FileName")
  EVENT_CUSTOM_ID("Open", kEventOpen, VTS_BSTR, "szFileName")
  EVENT_CUSTOM_ID("Click", kEventClick, VTS_I4 VTS_I4, "x,y")
  EVENT_CUSTOM_ID("Key", kEventKey, VTS_I4, "key")
  EVENT_CUSTOM_ID("Command", kEventCommand, VTS_I4 VTS_BOOL, "id,loop")
END_EVENT_MAP()

void CHostTestCtrl::OnMediaURLChanged() { SetModifiedFlag(); }

// The volume keeps within 0 to 100, as a real control's setter would.
void CHostTestCtrl::OnVolumeChanged() {
  // The new value is already in the field when this runs. A value out of range becomes the
  // default, not the nearest limit: 101 gives 50, not 100.
  if (m_nVolume < 0 || m_nVolume > 100) m_nVolume = 50;
  SetModifiedFlag();
}

// A handler that reads MediaURL during the first event still sees the old value; during the second
// it sees the new one. Nothing is really opened, so the result is 1 for any name.
long CHostTestCtrl::Open(LPCSTR name) {
  FireEvent(kEventOpening, EVENT_PARAM(VTS_BSTR), name);
  m_strMediaURL = name;
  FireEvent(kEventOpen, EVENT_PARAM(VTS_BSTR), name);
  return 1;
}

double CHostTestCtrl::Add(double a, long b) { return a + b; }

void CHostTestCtrl::AboutBox() { MessageBoxA(GetSafeHwnd(), "A control for tests", kAboutTitle, MB_OK); }

void CHostTestCtrl::DoPropExchange(CPropExchange* exchange) {
  // The version is exchanged before the properties, so it is known when they are read.
  ExchangeVersion(exchange, 0x00010000);
  COleControl::DoPropExchange(exchange);
  PX_String(exchange, "MediaURL", m_strMediaURL, "");
  PX_Long(exchange, "Volume", m_nVolume, 50);
}

void CHostTestCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) { dc->FillSolidRect(&bounds, RGB(0, 0, 255)); }

void CHostTestCtrl::OnLButtonDown(UINT flags, CPoint point) {
  // The arguments are variadic and are read by the type list, so each must be passed as exactly
  // the type that list names.
  FireEvent(kEventClick, EVENT_PARAM(VTS_I4 VTS_I4), static_cast<long>(point.x), static_cast<long>(point.y));
  COleControl::OnLButtonDown(flags, point);
}

void CHostTestCtrl::OnRButtonUp(UINT flags, CPoint point) {
  CMenu bar;
  if (bar.LoadMenu(kMenuId)) {
    // The loop item carries a check mark while the loop is on.
    HMENU popup = GetSubMenu(bar.GetSafeHmenu(), 0);
    CheckMenuItem(popup, kCommandLoop, m_bLoop ? MF_CHECKED : MF_UNCHECKED);
    POINT screen{point.x, point.y};
    // The handler gets client coordinates, but the popup is placed in screen coordinates.
    ClientToScreen(&screen);
    // The choice is sent to this window as a command and is not returned here. The bar owns the
    // popup, so it must live until this call ends.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, GetSafeHwnd(), nullptr);
  }
  COleControl::OnRButtonUp(flags, point);
}

void CHostTestCtrl::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
  FireEvent(kEventKey, EVENT_PARAM(VTS_I4), static_cast<long>(key));
  COleControl::OnKeyDown(key, repeatCount, flags);
}

BOOL CHostTestCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The flag flips before the event is fired, so the event carries the new state: the first choice
  // of the loop item reports 601 and TRUE. The deep item reports the flag unchanged.
  if (id == kCommandLoop) m_bLoop = !m_bLoop;
  if (id == kCommandLoop || id == kCommandDeep) {
    FireEvent(kEventCommand, EVENT_PARAM(VTS_I4 VTS_BOOL), static_cast<long>(id), m_bLoop);
    return TRUE;
  }
  return COleControl::OnCommand(wParam, lParam);
}

plat::TypeLibraryHeader CHostTestCtrl::GetTypeLibraryHeader() const {
  return plat::TypeLibraryHeader{LIBID_HostTest,  1, 0, "HOSTTESTLib", "Host test control", "", "_DHostTest", "",
                                 "_DHostTestEvents", "", CLSID_HostTest, "HostTest", ""};
}

jovplayer::HostedClass TestClass() {
  char clsid[64] = {};
  StringFromGUID2A(CLSID_HostTest, clsid, sizeof clsid);
  return jovplayer::HostedClass{kProgId, clsid, "libHostTestMissing.so"};
}

void RegisterTestControl() {
  // The static makes the menus register on the first call only, while the class and ProgID are
  // written on every call, so registering again after a revoke works.
  static const bool resources = [] {
    plat::ModuleResources tables;
    tables.menus = kMenus;
    return plat::RegisterModuleResources(TestModule(), tables) != FALSE;
  }();
  (void)resources;
  plat::RegisterBuiltinClass(CLSID_HostTest,
                             [](REFIID riid, void** ppv) { return plat::CreateComInstance<CHostTestCtrl>(riid, ppv); });
  plat::WriteClassesString(std::string(kProgId) + "\\CLSID", nullptr, TestClass().clsid);
}

void RevokeTestControl() {
  plat::RevokeBuiltinClass(CLSID_HostTest);
  plat::DeleteClassesTree(kProgId);
}

}  // namespace hosttest
