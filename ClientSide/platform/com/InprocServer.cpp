#include "platform/com/InprocServer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/com/ClassRegistry.h"
#include "platform/os/Paths.h"

namespace plat {
namespace {

constexpr DWORD kErrorModNotFound = 126;
constexpr DWORD kErrorBadExeFormat = 193;

// The library handle is dropped again at once: RTLD_NODELETE keeps the library mapped anyway,
// because threads it started (GStreamer's among them) may outlive the last object it made, and
// a later dlopen of the same path finds it loaded.
struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

}  // namespace

HRESULT GetRegisteredClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const std::string classKey = ClassKeyPath(clsid);
  // A class that was unregistered may keep its category marks, but never its name; a class that
  // has a name but no server is a damaged registration, not a missing one.
  if (!ReadClassesString(classKey, nullptr)) return REGDB_E_CLASSNOTREG;
  const std::optional<std::string> path = ReadClassesString(classKey + "\\InprocServer32", nullptr);
  if (!path || path->empty()) return REGDB_E_KEYMISSING;
  const std::string resolved = ResolvePath(*path);
  if (access(resolved.c_str(), F_OK) != 0) return HRESULT_FROM_WIN32(kErrorModNotFound);
  const std::unique_ptr<void, LibraryCloser> library(dlopen(resolved.c_str(), RTLD_NOW | RTLD_NODELETE));
  if (!library) return HRESULT_FROM_WIN32(kErrorBadExeFormat);
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(library.get(), "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  const HRESULT hr = getClassObject(clsid, riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

}  // namespace plat
