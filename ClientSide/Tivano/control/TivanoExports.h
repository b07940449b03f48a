#pragma once
// The four C entry points of libJOVPlayer1.so, for a program that links the library rather than
// loading it with dlopen. All of them may be called from any thread.
#include "platform/com/Guid.h"

extern "C" {
// Registers the type library and every class of the library: S_OK, SELFREG_E_TYPELIB or
// SELFREG_E_CLASS.
HRESULT DllRegisterServer();
// Removes what DllRegisterServer wrote, but for the component categories.
HRESULT DllUnregisterServer();
// The class factory of clsid, for the control and its property page.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
// S_OK when no object is alive and no server lock is held, else S_FALSE.
HRESULT DllCanUnloadNow();
}
