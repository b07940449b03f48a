#pragma once
// The classes built into this process (the layer's own graph, test doubles): CLSID to the
// function that makes an instance. CoCreateInstance looks here. The table owns copies of the
// creators; every function may be called from any thread, and creators run without the lock.
#include <functional>

#include "platform/com/Guid.h"

namespace plat {

// Makes a new instance and answers its interface riid in *ppv (NULL on failure). Never called
// with a NULL ppv.
using ClassCreator = std::function<HRESULT(REFIID riid, void** ppv)>;

// S_OK when clsid was new, S_FALSE when an earlier creator for it was replaced, E_INVALIDARG
// for CLSID_NULL or an empty creator.
HRESULT RegisterBuiltinClass(REFCLSID clsid, ClassCreator creator);
// S_OK, or REGDB_E_CLASSNOTREG when clsid has no creator.
HRESULT RevokeBuiltinClass(REFCLSID clsid);
// A copy of clsid's creator, or an empty one when it has none.
ClassCreator FindBuiltinClass(REFCLSID clsid);

}  // namespace plat
