/*
 * Keeps one process-wide list of live class factories and answers a library's class lookup and
 * registration from it. Constructors and destructors maintain the list; lookups filter it by
 * module handle and then work on a copy. A factory found this way creates its instances through
 * the creator registered for its CLSID. Server locks go to the module lock that also decides
 * whether the library may unload.
 */
#include "platform/com/COleObjectFactory.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/com/ClassTable.h"
#include "platform/com/ModuleLock.h"
#include "platform/ui/Resources.h"

namespace {

class FactoryList {
 public:
  static FactoryList& Instance() {
    // Built on first use, because factories at namespace scope join during static initialisation,
    // whose order across source files is not fixed.
    static FactoryList list;
    return list;
  }

  void Add(COleObjectFactory* factory) {
    std::lock_guard lock(m_mutex);
    m_factories.push_back(factory);
  }

  void Remove(COleObjectFactory* factory) {
    std::lock_guard lock(m_mutex);
    std::erase(m_factories, factory);
  }

  // Returns a copy, so callers run factory code without holding the mutex.
  std::vector<COleObjectFactory*> OfModule(HINSTANCE module) {
    std::lock_guard lock(m_mutex);
    std::vector<COleObjectFactory*> found;
    std::copy_if(m_factories.begin(), m_factories.end(), std::back_inserter(found),
                 [module](COleObjectFactory* factory) { return factory->GetModule() == module; });
    return found;
  }

 private:
  std::mutex m_mutex;
  // Guarded by m_mutex. Libraries stay loaded for the life of the process, so a factory found here
  // is still alive when its caller uses it, after the lock is released.
  std::vector<COleObjectFactory*> m_factories;
};

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, LPCSTR progId)
    : m_clsid(clsid), m_progId(progId), m_module(plat::ModuleHandleOf(this)) {
  FactoryList::Instance().Add(this);
}

COleObjectFactory::~COleObjectFactory() { FactoryList::Instance().Remove(this); }

BOOL COleObjectFactory::UpdateRegistryAll(HINSTANCE module, BOOL bRegister) {
  for (COleObjectFactory* factory : FactoryList::Instance().OfModule(module)) {
    // Stops at the first failure; factories already updated are not rolled back. A module without
    // factories yields TRUE.
    if (!factory->UpdateRegistry(bRegister)) return FALSE;
  }
  return TRUE;
}

HRESULT COleObjectFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid != IID_IUnknown && riid != IID_IClassFactory) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

// Relaxed order is enough: no destruction or other data depends on this count.
ULONG COleObjectFactory::AddRef() { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG COleObjectFactory::Release() { return m_refs.fetch_sub(1, std::memory_order_relaxed) - 1; }

HRESULT COleObjectFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  const plat::ClassCreator creator = plat::FindBuiltinClass(m_clsid);
  if (!creator) return CLASS_E_CLASSNOTAVAILABLE;
  const HRESULT hr = creator(riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

// References to the factory do not touch the module lock, so a client that keeps only a factory
// needs this call to hold the library.
HRESULT COleObjectFactory::LockServer(BOOL lock) {
  if (lock) {
    AfxOleLockApp();
  } else {
    AfxOleUnlockApp();
  }
  return S_OK;
}

HRESULT AfxDllGetClassObject(HINSTANCE module, REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // If two factories share a CLSID, the one constructed first answers.
  for (COleObjectFactory* factory : FactoryList::Instance().OfModule(module)) {
    if (factory->GetClassID() == clsid) return factory->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT AfxDllCanUnloadNow() { return AfxOleCanExitApp() ? S_OK : S_FALSE; }
