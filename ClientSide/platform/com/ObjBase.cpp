/*
 * Creates COM objects by looking in the built-in class table first and then among the registered
 * libraries, and turns ProgIDs into CLSIDs through the registry. It also keeps a per-thread count
 * of initialisation calls, which the creating functions here do not consult.
 */
#include "platform/com/ObjBase.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/InprocServer.h"

namespace {

// How many unpaired CoInitialize(Ex) calls this thread has made.
thread_local int t_initCount = 0;

// The factory is held just for this call: CComPtr releases it on return, while the new instance
// goes to the caller through ppv.
HRESULT CreateFromRegisteredLibrary(REFCLSID clsid, IUnknown* outer, REFIID riid, void** ppv) {
  CComPtr<IClassFactory> factory;
  const HRESULT hr = plat::GetRegisteredClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(outer, riid, ppv);
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                         void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // A context without the in-process bit, such as CLSCTX_LOCAL_SERVER (0x4) alone, is refused
  // before either lookup.
  if (!(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  HRESULT hr = S_OK;
  if (plat::ClassCreator creator = plat::FindBuiltinClass(clsid)) {
    // The class is known first and then refuses, as a factory that cannot aggregate does.
    hr = outer ? CLASS_E_NOAGGREGATION : creator(riid, ppv);
  } else {
    hr = CreateFromRegisteredLibrary(clsid, outer, riid, ppv);
  }
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, LPVOID, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (!(clsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  return plat::GetRegisteredClassObject(clsid, riid, ppv);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  *clsid = CLSID_NULL;
  // A ProgID is one key name; a separator would reach keys that are no ProgID's.
  const std::string name(progId);
  if (name.empty() || name.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  const std::optional<std::string> text = plat::ReadClassesString(name + "\\CLSID", nullptr);
  CLSID found = CLSID_NULL;
  if (!text || !plat::ParseGuid(*text, found)) return CO_E_CLASSSTRING;
  *clsid = found;
  return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

// The count before the call decides the answer: the first call gives S_OK and leaves 1, the second
// gives S_FALSE and leaves 2. Both are counted, so both need a CoUninitialize.
HRESULT CoInitializeEx(LPVOID, DWORD) { return t_initCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // Stopping at 0 matters: a count of -1 would make the thread's next first call answer S_FALSE.
  if (t_initCount > 0) --t_initCount;
}

// Blocks come from malloc and CoTaskMemFree uses free, so the two must change together.
LPVOID CoTaskMemAlloc(size_t size) { return std::malloc(size); }

void CoTaskMemFree(LPVOID block) { std::free(block); }
