/*
 * Gives the page's class factory its CLSID and ProgID, and writes or removes the matching registry
 * entries.
 */
#include "control/CTivanoPropPageFactory.h"

#include "control/TivanoGuids.h"
#include "control/TivanoRegistration.h"
#include "platform/com/OleRegistration.h"
#include "platform/ui/Resources.h"
#include "resources/Resource.h"

CTivanoPropPageFactory::CTivanoPropPageFactory() : COleObjectFactory(CLSID_TivanoPropPage, kTivanoPropPageProgID) {}

BOOL CTivanoPropPageFactory::UpdateRegistry(BOOL bRegister) {
  // Without a ProgID the unregistration finds the page's ProgID through the class's own key.
  if (!bRegister) return AfxOleUnregisterClass(GetClassID(), nullptr);
  LPCSTR typeName = plat::FindResourceString(GetModule(), IDS_TIVANO_PPG);
  // The chain stops at the first failure, so the ProgID is written only after the class is
  // registered and a type name was found.
  return AfxOleRegisterPropertyPageClass(GetModule(), GetClassID(), IDS_TIVANO_PPG) && typeName &&
         plat::RegisterProgID(GetProgID(), GetClassID(), typeName);
}
