#pragma once
// COM's process-level entry points: making instances by CLSID, the per-thread initialisation
// calls and the task allocator. All of them may be called from any thread.
#include <cstddef>

#include "platform/com/Unknown.h"

typedef CLSID* LPCLSID;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Makes an instance of clsid and answers its interface riid in *ppv. Every class here is an
// in-process server that cannot be aggregated. A class built into the process (the class table)
// wins; otherwise the class's registered library is loaded and its factory makes the instance
// (see plat::GetRegisteredClassObject for the results of a damaged registration). E_POINTER for
// a NULL ppv, REGDB_E_CLASSNOTREG when no in-process server of clsid is known (or clsContext asks
// for none), CLASS_E_NOAGGREGATION for a non-NULL outer from a built-in class, else what the
// class or its factory answers. *ppv is NULL whenever the call fails.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                         void** ppv);
// The class object of a registered library's class, as interface riid (usually IClassFactory).
// Built-in classes have no class object here: they answer REGDB_E_CLASSNOTREG unless a library
// registered them too.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsContext, LPVOID serverInfo, REFIID riid, void** ppv);
// The CLSID that HKCR\<progId>\CLSID names: CO_E_CLASSSTRING when the ProgID is not registered
// or names no valid CLSID, E_INVALIDARG for a NULL argument. *clsid is CLSID_NULL on failure.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);

// There are no apartments here, so the threading model asked for is not enforced; the calls count
// per thread: S_OK for a thread's first call, S_FALSE while it is already initialised. Each
// successful call is paired with one CoUninitialize; extra CoUninitialize calls do nothing.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();

// Memory that changes hands between components; NULL is accepted by CoTaskMemFree.
LPVOID CoTaskMemAlloc(size_t size);
void CoTaskMemFree(LPVOID block);
