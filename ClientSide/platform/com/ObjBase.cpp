#include "platform/com/ObjBase.h"

#include <cstdlib>

#include "platform/com/ClassTable.h"

namespace {

// How many unpaired CoInitialize(Ex) calls this thread has made.
thread_local int t_initCount = 0;

// The in-process server of clsid, or an empty creator when none is known.
// FIXME: classes that libraries registered in the settings store (InprocServer32) are not
// activated yet; their lookup through dlopen and DllGetClassObject belongs here, after the
// built-in table.
plat::ClassCreator FindInprocServer(REFCLSID clsid) { return plat::FindBuiltinClass(clsid); }

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                         void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  plat::ClassCreator creator = FindInprocServer(clsid);
  if (!creator) return REGDB_E_CLASSNOTREG;
  // The class is known first and then refuses, as a factory that cannot aggregate does.
  if (outer) return CLASS_E_NOAGGREGATION;
  const HRESULT hr = creator(riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD) { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  if (t_initCount > 0) --t_initCount;
}

LPVOID CoTaskMemAlloc(size_t size) { return std::malloc(size); }

void CoTaskMemFree(LPVOID block) { std::free(block); }
