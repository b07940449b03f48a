/*
 * Runs a control's properties, methods, events and persistence through COleControl and leaves a
 * trace for tests to compare. Automation calls enter through the dispatch map, which stores a
 * value and runs its notification, or calls a get, set or method function. Loading and resetting
 * take another path: DoPropExchange writes the same members directly, without notifications. Most
 * handlers append to m_calls, so the order of its entries shows the order of execution, and the
 * overrides of window handlers also pass the call on to the base.
 */
#include "automation/TestControl.h"

#include "platform/gdi/CDC.h"

namespace autotest {

CTestCtrl::CTestCtrl() {
  // Names the dispatch and event interfaces; the second is the one for which FindConnectionPoint
  // returns a connection point.
  InitializeIIDs(&IID_DTestCtrl, &IID_DTestCtrlEvents);
  EnableSimpleFrame();
}

// The type library lists members in the order of these entries. The VT_ and VTS_ types must match
// the C++ signatures, as with the short height of Describe and its VTS_I2. Color has no
// notification, so setting it records nothing, and ReadOnly has no set function.
BEGIN_DISPATCH_MAP(CTestCtrl, COleControl)
  DISP_PROPERTY_NOTIFY_ID(CTestCtrl, "ShowBar", 1, m_bShowBar, OnShowBarChanged, VT_BOOL, "Shows the bar")
  DISP_PROPERTY_NOTIFY_ID(CTestCtrl, "MediaURL", 2, m_strMediaURL, OnMediaURLChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(CTestCtrl, "Start", 3, m_dStart, OnStartChanged, VT_R8)
  DISP_PROPERTY_NOTIFY_ID(CTestCtrl, "Volume", 4, m_nVolume, OnVolumeChanged, VT_I4)
  DISP_PROPERTY_ID(CTestCtrl, "Color", 5, m_strColor, VT_BSTR)
  DISP_PROPERTY_EX_ID(CTestCtrl, "CursorType", 6, GetCursorType, SetCursorType, VT_I2)
  DISP_PROPERTY_GET_ID(CTestCtrl, "ReadOnly", 7, GetReadOnly, VT_I4)
  DISP_FUNCTION_ID(CTestCtrl, "Open", 23, Open, VT_I4, VTS_BSTR, "szFileName", "Opens a media")
  DISP_FUNCTION_ID(CTestCtrl, "Add", 24, Add, VT_R8, VTS_R8 VTS_I4, "a, b")
  DISP_FUNCTION_ID(CTestCtrl, "Describe", 25, Describe, VT_BOOL, VTS_R8 VTS_I4 VTS_I2 VTS_BSTR,
                   "nPos,nWidth,nHeight,pszPath")
  DISP_FUNCTION_ID(CTestCtrl, "Echo", 26, Echo, VT_VARIANT, VTS_VARIANT, "value")
  DISP_FUNCTION_ID(CTestCtrl, "Reset", DISPID_ABOUTBOX, Reset, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CTestCtrl, COleControl)
  EVENT_CUSTOM_ID("Open", kEventOpen, VTS_BSTR, "szFileName", "A media was opened")
  EVENT_CUSTOM_ID("Play", kEventPlay, VTS_NONE)
  EVENT_CUSTOM_ID("Errors", kEventErrors, VTS_I4 VTS_BSTR VTS_BOOL, "nCode,szDesc,bFatal")
END_EVENT_MAP()

void CTestCtrl::OnShowBarChanged() {
  // The member already holds the new value when a notification runs.
  m_calls.push_back("ShowBar");
  SetModifiedFlag();
}

void CTestCtrl::OnMediaURLChanged() {
  m_calls.push_back("MediaURL");
  SetModifiedFlag();
}

void CTestCtrl::OnStartChanged() {
  m_calls.push_back("Start");
  SetModifiedFlag();
}

void CTestCtrl::OnVolumeChanged() {
  m_calls.push_back("Volume");
  // A value out of range falls back to the default instead of the nearest limit: 101 becomes 50,
  // not 100. 0 and 100 are accepted.
  if (m_nVolume < 0 || m_nVolume > 100) m_nVolume = kDefaultVolume;
  SetModifiedFlag();
}

short CTestCtrl::GetCursorType() { return m_nCursorType; }

void CTestCtrl::SetCursorType(short value) {
  m_calls.push_back("SetCursorType");
  m_nCursorType = value;
  // A property with get and set functions has no notification, so the setter marks the control
  // modified itself.
  SetModifiedFlag();
}

long CTestCtrl::GetReadOnly() { return 7; }

long CTestCtrl::Open(LPCSTR name) {
  m_calls.push_back(std::string("Open(") + name + ")");
  // Succeeds for any non-empty name; name must not be null, since it is dereferenced here and
  // above.
  return *name ? 1 : 0;
}

double CTestCtrl::Add(double a, long b) { return a + static_cast<double>(b); }

BOOL CTestCtrl::Describe(double position, long width, short height, LPCSTR path) {
  // The position is cut to a whole number for the record, so 12.9 appears as 12.
  m_calls.push_back("Describe(" + std::to_string(static_cast<int>(position)) + "," + std::to_string(width) + "," +
                    std::to_string(height) + "," + path + ")");
  return width > 0 && height > 0;
}

VARIANT CTestCtrl::Echo(const VARIANT& value) {
  VARIANT copy;
  // VariantCopy clears its destination first, so copy must be a valid empty variant by then. The
  // caller owns the result and has to clear it.
  VariantInit(&copy);
  VariantCopy(&copy, &value);
  return copy;
}

void CTestCtrl::Reset() { m_calls.push_back("Reset"); }

void CTestCtrl::DoPropExchange(CPropExchange* exchange) {
  // Comes first so that GetVersion below reports the version of this exchange. When saving, it is
  // also what writes "_Version".
  ExchangeVersion(exchange, kDefaultVersion);
  m_loadedVersion = exchange->GetVersion();
  COleControl::DoPropExchange(exchange);
  // Like the player, the control reads its properties but never writes them.
  if (!exchange->IsLoading()) return;
  for (BOOL& changed : m_abPropChanged) changed = FALSE;
  // A PX_ call returns false when the stored value does not convert. OnResetState then re-enters
  // this function with an exchange that supplies defaults, overwriting all five members and flags,
  // and the outer call goes on with the next property.
  if (!PX_Bool(exchange, "ShowBar", m_bShowBar, kDefaultShowBar)) OnResetState();
  // Computed after a possible reset, so a property that failed to convert compares equal to its
  // default and its flag ends FALSE.
  m_abPropChanged[0] = m_bShowBar != kDefaultShowBar;
  if (!PX_String(exchange, "MediaURL", m_strMediaURL, "")) OnResetState();
  m_abPropChanged[1] = m_strMediaURL != "";
  if (!PX_Double(exchange, "Start", m_dStart, kDefaultStart)) OnResetState();
  m_abPropChanged[2] = m_dStart != kDefaultStart;
  if (!PX_Long(exchange, "Volume", m_nVolume, kDefaultVolume)) OnResetState();
  m_abPropChanged[3] = m_nVolume != kDefaultVolume;
  if (!PX_String(exchange, "Color", m_strColor, kDefaultColor)) OnResetState();
  m_abPropChanged[4] = m_strColor != kDefaultColor;
}

void CTestCtrl::OnResetState() {
  m_calls.push_back("OnResetState");
  // The base resets by running DoPropExchange again, so this is the inner half of the re-entry
  // described there.
  COleControl::OnResetState();
}

void CTestCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
  // Keeps the bounds only; the invalid area is not recorded.
  m_drawBounds.push_back(bounds);
  dc->FillSolidRect(&bounds, m_crFill);
}

// Tests can add flags to those of the base but cannot remove any.
DWORD CTestCtrl::GetControlFlags() { return COleControl::GetControlFlags() | m_extraFlags; }

LPCLSID CTestCtrl::GetPropPageIDs(ULONG& count) {
  // Static because the caller reads the array after the return. It has one entry, so
  // m_propPageCount must be 0 or 1.
  static CLSID pages[] = {CLSID_TestPropPage};
  count = m_propPageCount;
  return pages;
}

HRESULT CTestCtrl::OnProperties(HWND parent) {
  // Recorded before the base shows the modal frame, so the entry precedes any "Volume" that a page
  // causes.
  m_calls.push_back("OnProperties");
  return COleControl::OnProperties(parent);
}

int CTestCtrl::OnCreate(LPCREATESTRUCT create) {
  // The base runs first because its result is part of the record; -1 would mean that creation
  // failed.
  const int result = COleControl::OnCreate(create);
  m_calls.push_back("OnCreate " + std::to_string(result));
  return result;
}

void CTestCtrl::OnSize(UINT type, int cx, int cy) {
  COleControl::OnSize(type, cx, cy);
  m_calls.push_back("OnSize " + std::to_string(cx) + "x" + std::to_string(cy));
}

void CTestCtrl::OnDestroy() {
  // Recorded ahead of the base, so the entry stands before anything the base's own teardown may
  // add.
  m_calls.push_back("OnDestroy");
  COleControl::OnDestroy();
}

BOOL CTestCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  const BOOL result = COleControl::OnSetCursor(wnd, hitTest, message);
  m_calls.push_back("OnSetCursor " + std::to_string(result));
  return result;
}

void CTestCtrl::OnKeyDown(UINT key, UINT repeatCount, UINT flags) {
  m_calls.push_back("OnKeyDown " + std::to_string(key));
  COleControl::OnKeyDown(key, repeatCount, flags);
}

void CTestCtrl::OnTimer(UINT_PTR id) {
  m_calls.push_back("OnTimer " + std::to_string(id));
  COleControl::OnTimer(id);
}

plat::TypeLibraryHeader CTestCtrl::GetTypeLibraryHeader() const {
  return plat::TypeLibraryHeader{LIBID_TestCtrl,
                                 1,
                                 0,
                                 "TESTCTRLLib",
                                 "Test control module",
                                 "TestCtrl.hlp",
                                 "_DTestCtrl",
                                 "Dispatch interface for the test control",
                                 "_DTestCtrlEvents",
                                 "Event interface for the test control",
                                 CLSID_TestCtrl,
                                 "TestCtrl",
                                 "Test control"};
}

}  // namespace autotest
