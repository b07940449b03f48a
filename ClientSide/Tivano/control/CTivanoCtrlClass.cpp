// The control's class: its creation under its CLSID in the layer's class table (where the
// module's class factory finds it), its type library's names and its registration data.
#include "control/CTivanoCtrl.h"
#include "control/TivanoAboutBox.h"
#include "control/TivanoGuids.h"
#include "platform/com/ClassTable.h"

namespace {

const bool kRegistered = [] {
  plat::RegisterBuiltinClass(CLSID_JOVPlayer1Ctrl,
                             [](REFIID riid, void** ppv) { return plat::CreateComInstance<CTivanoCtrl>(riid, ppv); });
  return true;
}();

}  // namespace

DWORD CTivanoCtrl::GetMiscStatus() { return 0x30191; }

LPCLSID CTivanoCtrl::GetPropPageIDs(ULONG& count) {
  static CLSID pages[] = {CLSID_TivanoPropPage};
  count = 1;
  return pages;
}

plat::TypeLibraryHeader CTivanoCtrl::GetTypeLibraryHeader() const {
  return plat::TypeLibraryHeader{LIBID_JOVPlayer1,
                                 1,
                                 0,
                                 "TIVANOLib",
                                 "JOVPlayer1 ActiveX Control module",
                                 "JOVPlayer1.hlp",
                                 "_DTivano",
                                 "Dispatch interface for JOVPlayer1 Control",
                                 "_DTivanoEvents",
                                 "Event interface for JOVPlayer1 Control",
                                 CLSID_JOVPlayer1Ctrl,
                                 "Tivano",
                                 "JOVPlayer1 Control"};
}

// Without a parent the box stands apart from the control's window: the host stays usable while
// it is up.
void CTivanoCtrl::AboutBox() { ShowTivanoAboutBox(); }
