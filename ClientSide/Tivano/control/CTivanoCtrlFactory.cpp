#include "control/CTivanoCtrlFactory.h"

#include "control/TivanoGuids.h"
#include "control/TivanoRegistration.h"
#include "platform/com/CatRegister.h"
#include "platform/com/OleRegistration.h"
#include "resources/Resource.h"

CTivanoCtrlFactory::CTivanoCtrlFactory() : COleObjectFactory(CLSID_JOVPlayer1Ctrl, kTivanoCtrlProgID) {}

BOOL CTivanoCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(GetClassID(), GetProgID());
  const BOOL registered = AfxOleRegisterControlClass(
      GetModule(), GetClassID(), GetProgID(), IDS_TIVANO, IDB_TIVANO, afxRegInsertable | afxRegApartmentThreading,
      kTivanoCtrlMiscStatus, LIBID_JOVPlayer1, 1, 0);
  // A container that checks these categories may script the control and initialise it from
  // page parameters; a registry that refuses them still leaves a usable control.
  AddComponentCategory(CATID_SafeForScripting, "Controls that are safely scriptable");
  MarkClassInCategory(GetClassID(), CATID_SafeForScripting);
  AddComponentCategory(CATID_SafeForInitializing, "Controls safely initialized");
  MarkClassInCategory(GetClassID(), CATID_SafeForInitializing);
  return registered;
}
