#pragma once
// COleObjectFactory: the class factory of one class a component library serves. A library
// defines its factories as objects at namespace scope; each joins its library's list as the
// library loads and leaves it as the library unloads, so DllGetClassObject and self-registration
// find every class of the library. The factory makes instances through the class table
// (ClassTable.h), where the class registers its creator. Any thread may use a factory.
#include <atomic>

#include "platform/com/ClassFactory.h"
#include "platform/core/Types.h"

class COleObjectFactory : public IClassFactory {
 public:
  // progId may be null (a class without one). The module is the library that holds the object.
  COleObjectFactory(REFCLSID clsid, LPCSTR progId);
  virtual ~COleObjectFactory();
  COleObjectFactory(const COleObjectFactory&) = delete;
  COleObjectFactory& operator=(const COleObjectFactory&) = delete;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCSTR GetProgID() const { return m_progId; }
  HINSTANCE GetModule() const { return m_module; }

  // Writes (TRUE) or removes (FALSE) the class's registration; TRUE when that worked.
  virtual BOOL UpdateRegistry(BOOL bRegister) = 0;
  // Every factory of `module`, in the order they were made; FALSE as soon as one fails.
  static BOOL UpdateRegistryAll(HINSTANCE module, BOOL bRegister);

  // The factory is an object of its library's lifetime: references are counted for the caller's
  // sake, but the last Release does not delete it.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // CLASS_E_NOAGGREGATION for an outer, CLASS_E_CLASSNOTAVAILABLE when the class has not put its
  // creator in the class table, else what the creator answers.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  const CLSID m_clsid;
  LPCSTR const m_progId;
  const HINSTANCE m_module;
  std::atomic<ULONG> m_refs{0};
};

// The standard bodies of a library's DllGetClassObject and DllCanUnloadNow. The first answers the
// factory of clsid among `module`'s (CLASS_E_CLASSNOTAVAILABLE when it has none, E_POINTER for a
// NULL ppv); the second S_OK when no object of any class lives and no server lock is held, else
// S_FALSE.
HRESULT AfxDllGetClassObject(HINSTANCE module, REFCLSID clsid, REFIID riid, void** ppv);
HRESULT AfxDllCanUnloadNow();
