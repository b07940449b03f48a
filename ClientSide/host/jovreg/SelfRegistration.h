#pragma once
// `jovreg register LIB` and `jovreg unregister LIB`: loads a component library and calls its
// DllRegisterServer or DllUnregisterServer, printing the library's path and the result. Runs on
// the tool's main thread.
#include <string>

namespace jovreg {

enum class SelfRegistration { Register, Unregister };

// 0 when the export answered S_OK; 1 when the library does not load, lacks the export or the
// export failed (its HRESULT is printed).
int RunSelfRegistration(SelfRegistration what, const std::string& library);

}  // namespace jovreg
