#pragma once
// A small control for the container's tests: a page-loaded property, a method that fires events
// on the way, a method that runs a message box (a modal loop), a context menu on the right
// button and events for clicks, keys and menu commands. Registered as a built-in class with a
// ProgID of its own. Used on its window's thread, like any control.
#include "host/jovplayer/ControlActivation.h"
#include "platform/com/COleControl.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"

namespace hosttest {

inline constexpr IID IID_DHostTest = {0x5D2A7C40, 0x1B3E, 0x4A71, {0x9E, 0x22, 0x6F, 0x10, 0xB3, 0x44, 0x8C, 0x01}};
inline constexpr IID IID_DHostTestEvents = {
    0x5D2A7C41, 0x1B3E, 0x4A71, {0x9E, 0x22, 0x6F, 0x10, 0xB3, 0x44, 0x8C, 0x01}};
inline constexpr CLSID CLSID_HostTest = {0x5D2A7C42, 0x1B3E, 0x4A71, {0x9E, 0x22, 0x6F, 0x10, 0xB3, 0x44, 0x8C, 0x01}};
inline constexpr GUID LIBID_HostTest = {0x5D2A7C43, 0x1B3E, 0x4A71, {0x9E, 0x22, 0x6F, 0x10, 0xB3, 0x44, 0x8C, 0x01}};

constexpr UINT kMenuId = 500;
constexpr UINT kCommandLoop = 601;
constexpr UINT kCommandGrey = 602;
constexpr UINT kCommandDeep = 603;
inline const char* const kAboutTitle = "About HostTest";

class CHostTestCtrl : public COleControl {
 public:
  CHostTestCtrl();

  CString m_strMediaURL;
  long m_nVolume = 50;
  BOOL m_bLoop = FALSE;

  void OnMediaURLChanged();
  void OnVolumeChanged();
  long Open(LPCSTR name);
  double Add(double a, long b);
  void AboutBox();

  void DoPropExchange(CPropExchange* exchange) override;
  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  plat::TypeLibraryHeader GetTypeLibraryHeader() const override;

  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The class and ProgID the tests host it by; registering makes both known to the process.
jovplayer::HostedClass TestClass();
void RegisterTestControl();
void RevokeTestControl();

}  // namespace hosttest
