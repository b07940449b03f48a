#pragma once
// Activation of classes that a library registered in the settings store: the CLSID's
// InprocServer32 names the library, which is loaded once and kept for the life of the process,
// and its DllGetClassObject hands out the class's factory. Safe from any thread.
#include "platform/com/Unknown.h"

namespace plat {

// The exported entry point a registered library must have.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);

// The class object (factory) of clsid from its registered library, as interface riid. Results:
// REGDB_E_CLASSNOTREG when clsid has no registration (its key has no type name),
// REGDB_E_KEYMISSING when its InprocServer32 or that key's path is missing,
// HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when the file is not there,
// HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT) when it is no library that loads, CO_E_ERRORINDLL
// when the library lacks DllGetClassObject, else what that function answers. *ppv is NULL
// whenever the call fails.
HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace plat
