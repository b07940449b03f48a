#pragma once
// Self-registration of a component library: the keys of its control classes, property page
// classes and type library under HKEY_CLASSES_ROOT, written with the library's own absolute path,
// and their removal. A module calls these from DllRegisterServer and DllUnregisterServer; they
// may run on any thread. A module's type library is described once, when the module loads.
#include <functional>

#include "platform/com/Guid.h"
#include "platform/core/Types.h"

typedef DWORD LCID;

// Flags of AfxOleRegisterControlClass and AfxOleRegisterPropertyPageClass.
constexpr int afxRegInsertable = 0x0001;
constexpr int afxRegApartmentThreading = 0x0002;
constexpr int afxRegFreeThreading = 0x0004;

// Registers an embeddable control: HKCR\CLSID\{clsid} with the type name (string idTypeName of
// the module), InprocServer32 with the module's path and threading model, ProgID, Control,
// Insertable when asked, MiscStatus ("0" and its "1" = dwMiscStatus in decimal), ToolboxBitmap32
// ("path, idBitmap"), TypeLib and Version ("major.minor"); and HKCR\<progId> with the type name
// and CLSID. An earlier registration of clsid is replaced whole. FALSE when the module has no path,
// the type name string is missing or the store refuses.
BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor);
// Registers a property page class: HKCR\CLSID\{clsid} with the type name and InprocServer32.
BOOL AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName,
                                     int nRegFlags = afxRegApartmentThreading);
// Removes HKCR\CLSID\{clsid}, all but its Implemented Categories, and the ProgID's key
// (pszProgID, or when NULL the one the class's registration names, if it names this class back).
// A class that is not registered is no failure; FALSE only when the store refuses.
BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);

// Registers the type library the module described (plat::DescribeModuleTypeLibrary) as tlid:
// HKCR\TypeLib\{tlid}\<major.minor> with its help string, 0\linux64 = pszFileName or the
// module's path, FLAGS "0" and HELPDIR = pszHelpDir or the module's folder. FALSE when the module
// described no library tlid, has no path or the store refuses.
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName = nullptr,
                           LPCSTR pszHelpDir = nullptr);
// Removes HKCR\TypeLib\{tlid}\<major.minor>, and the library's key once no version is left. A
// library that is not registered is no failure; FALSE only when the store refuses.
BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor = 0, WORD wVerMinor = 0, LCID lcid = 0);

namespace plat {

// What a module's type library says about itself in the registry.
struct TypeLibraryDescription {
  GUID libid;
  WORD majorVersion;
  WORD minorVersion;
  const char* help;
};

// Records the module's type library (a later call for the same module and libid replaces it);
// FALSE for a null module. ForgetModuleTypeLibraries takes a module's records back as it unloads.
BOOL DescribeModuleTypeLibrary(HINSTANCE module, const TypeLibraryDescription& description);
void ForgetModuleTypeLibraries(HINSTANCE module);

// The absolute path of the shared object (or program) loaded at `module`; "" when none is.
std::string ModulePath(HINSTANCE module);

// Runs a module's registration or unregistration steps as one change of the store, so that a
// container activating the class meanwhile finds all of its keys or none, and two modules
// registering at once do not interleave. Answers the steps' failure, or the store's.
HRESULT RegisterAtOnce(const std::function<HRESULT()>& steps);

// HKCR\<progId> with typeName as its default value and CLSID = {clsid}, and the class's ProgID
// key naming it back (so unregistering the class finds it).
BOOL RegisterProgID(LPCSTR progId, REFCLSID clsid, const std::string& typeName);

}  // namespace plat
