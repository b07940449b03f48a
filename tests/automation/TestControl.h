#pragma once
// A small control declared the way a real one is: properties with change notifications and with
// get/set functions, methods, events and persistence with a version and defaults. It records what
// ran so tests can check the automation layer through it. Used on its window's thread, like any
// control.
#include <string>
#include <vector>

#include "platform/com/COleControl.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"

namespace autotest {

inline constexpr IID IID_DTestCtrl = {0x3C1B7E10, 0x5A2D, 0x4F60, {0x8B, 0x11, 0x2E, 0x4C, 0x90, 0x6A, 0x7D, 0x01}};
inline constexpr IID IID_DTestCtrlEvents = {
    0x3C1B7E11, 0x5A2D, 0x4F60, {0x8B, 0x11, 0x2E, 0x4C, 0x90, 0x6A, 0x7D, 0x01}};
inline constexpr CLSID CLSID_TestCtrl = {0x3C1B7E12, 0x5A2D, 0x4F60, {0x8B, 0x11, 0x2E, 0x4C, 0x90, 0x6A, 0x7D, 0x01}};
inline constexpr GUID LIBID_TestCtrl = {0x3C1B7E13, 0x5A2D, 0x4F60, {0x8B, 0x11, 0x2E, 0x4C, 0x90, 0x6A, 0x7D, 0x01}};
inline constexpr CLSID CLSID_TestPropPage = {
    0x3C1B7E14, 0x5A2D, 0x4F60, {0x8B, 0x11, 0x2E, 0x4C, 0x90, 0x6A, 0x7D, 0x01}};

// Event DISPIDs.
constexpr DISPID kEventOpen = 1;
constexpr DISPID kEventPlay = 2;
constexpr DISPID kEventErrors = 3;

// The persisted properties and their defaults, in exchange order.
constexpr BOOL kDefaultShowBar = TRUE;
constexpr double kDefaultStart = 0.0;
constexpr long kDefaultVolume = 50;
inline const char* const kDefaultColor = "#000000";

class CTestCtrl : public COleControl {
 public:
  CTestCtrl();

  // Properties kept in members (DISPIDs 1 to 5); CursorType (6) has get and set functions.
  BOOL m_bShowBar = kDefaultShowBar;
  CString m_strMediaURL;
  double m_dStart = kDefaultStart;
  long m_nVolume = kDefaultVolume;
  CString m_strColor = kDefaultColor;
  short m_nCursorType = 1;

  // What ran, in order: "ShowBar", "MediaURL", "Open(NAME)" ...
  std::vector<std::string> m_calls;
  // Per persisted property, whether the load gave it a value other than its default.
  BOOL m_abPropChanged[5] = {};
  // The bounds and invalid area of each OnDraw.
  std::vector<CRect> m_drawBounds;
  COLORREF m_crFill = RGB(0, 0, 255);
  DWORD m_extraFlags = 0;
  ULONG m_propPageCount = 0;
  // The version the last exchange reported after ExchangeVersion.
  DWORD m_loadedVersion = 0;

  void OnShowBarChanged();
  void OnMediaURLChanged();
  void OnStartChanged();
  void OnVolumeChanged();
  short GetCursorType();
  void SetCursorType(short value);
  long GetReadOnly();

  long Open(LPCSTR name);
  double Add(double a, long b);
  BOOL Describe(double position, long width, short height, LPCSTR path);
  VARIANT Echo(const VARIANT& value);
  void Reset();

  void FireOpen(LPCSTR name) { FireEvent(kEventOpen, EVENT_PARAM(VTS_BSTR), name); }
  void FirePlay() { FireEvent(kEventPlay, EVENT_PARAM(VTS_NONE)); }
  void FireErrors(long code, LPCSTR text, BOOL fatal) {
    FireEvent(kEventErrors, EVENT_PARAM(VTS_I4 VTS_BSTR VTS_BOOL), code, text, fatal);
  }

  void DoPropExchange(CPropExchange* exchange) override;
  void OnResetState() override;
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  DWORD GetControlFlags() override;
  LPCLSID GetPropPageIDs(ULONG& count) override;
  plat::TypeLibraryHeader GetTypeLibraryHeader() const override;

  // Widened for the tests.
  using COleControl::OnProperties;

  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 protected:
  HRESULT OnProperties(HWND parent) override;
  // Each records itself ("OnKeyDown 32") and chains to the base, as a real control does.
  int OnCreate(LPCREATESTRUCT create) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void OnTimer(UINT_PTR id) override;
};

}  // namespace autotest
