// The library's module-level objects and its four exports. The objects are made in this order as
// the library loads and destroyed in the reverse order as it unloads: the control's factory, the
// property page's factory, the description of the type library.
#include "control/CTivanoCtrlFactory.h"
#include "control/CTivanoPropPageFactory.h"
#include "control/TivanoExports.h"
#include "control/TivanoGuids.h"
#include "platform/com/OleRegistration.h"
#include "platform/ui/Resources.h"

namespace {

CTivanoCtrlFactory g_ctrlFactory;
CTivanoPropPageFactory g_propPageFactory;

// The type library the library publishes, as the registry shows it.
class TypeLibraryDescription {
 public:
  TypeLibraryDescription() : m_module(plat::ModuleHandleOf(this)) {
    plat::DescribeModuleTypeLibrary(m_module, {LIBID_JOVPlayer1, 1, 0, "JOVPlayer1 ActiveX Control module"});
  }
  ~TypeLibraryDescription() { plat::ForgetModuleTypeLibraries(m_module); }
  TypeLibraryDescription(const TypeLibraryDescription&) = delete;
  TypeLibraryDescription& operator=(const TypeLibraryDescription&) = delete;

 private:
  HINSTANCE m_module;
};

TypeLibraryDescription g_typeLibrary;

HINSTANCE ThisModule() { return g_ctrlFactory.GetModule(); }

}  // namespace

// Each runs as one change of the store: two containers registering the library on a fresh store
// at once must not delete the keys the other is writing.
HRESULT DllRegisterServer() {
  return plat::RegisterAtOnce([]() -> HRESULT {
    const HINSTANCE module = ThisModule();
    if (!AfxOleRegisterTypeLib(module, LIBID_JOVPlayer1)) return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(module, TRUE)) return SELFREG_E_CLASS;
    return S_OK;
  });
}

HRESULT DllUnregisterServer() {
  return plat::RegisterAtOnce([]() -> HRESULT {
    if (!AfxOleUnregisterTypeLib(LIBID_JOVPlayer1, 1, 0, 0)) return SELFREG_E_TYPELIB;
    if (!COleObjectFactory::UpdateRegistryAll(ThisModule(), FALSE)) return SELFREG_E_CLASS;
    return S_OK;
  });
}

HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return AfxDllGetClassObject(ThisModule(), clsid, riid, ppv);
}

HRESULT DllCanUnloadNow() { return AfxDllCanUnloadNow(); }
