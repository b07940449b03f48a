#include "host/jovreg/SelfRegistration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/com/HResult.h"

namespace jovreg {
namespace {

using SelfRegisterFunction = HRESULT (*)();

// The library stays mapped after the handle is closed: threads a library starts may outlive the
// call, as they may in any host.
struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

const char* ResultName(HRESULT hr) {
  switch (hr) {
    case S_OK:
      return "S_OK";
    case SELFREG_E_TYPELIB:
      return "SELFREG_E_TYPELIB: the type library could not be registered";
    case SELFREG_E_CLASS:
      return "SELFREG_E_CLASS: a class could not be registered";
    default:
      return "failed";
  }
}

}  // namespace

int RunSelfRegistration(SelfRegistration what, const std::string& library) {
  // A name without a slash would send dlopen searching the library path; the user means a file.
  char resolved[PATH_MAX];
  if (!realpath(library.c_str(), resolved)) {
    std::fprintf(stderr, "jovreg: %s: no such library\n", library.c_str());
    return 1;
  }
  const std::unique_ptr<void, LibraryCloser> handle(dlopen(resolved, RTLD_NOW | RTLD_NODELETE));
  if (!handle) {
    std::fprintf(stderr, "jovreg: %s does not load: %s\n", resolved, dlerror());
    return 1;
  }
  const char* exportName = what == SelfRegistration::Register ? "DllRegisterServer" : "DllUnregisterServer";
  auto entry = reinterpret_cast<SelfRegisterFunction>(dlsym(handle.get(), exportName));
  if (!entry) {
    std::fprintf(stderr, "jovreg: %s has no %s\n", resolved, exportName);
    return 1;
  }
  const HRESULT hr = entry();
  const char* done = what == SelfRegistration::Register ? "registered" : "unregistered";
  if (SUCCEEDED(hr)) {
    std::printf("%s %s (%s: %s)\n", done, resolved, exportName, ResultName(hr));
    return 0;
  }
  std::fprintf(stderr, "jovreg: %s: %s answered 0x%08X (%s)\n", resolved, exportName, static_cast<unsigned>(hr),
               ResultName(hr));
  return 1;
}

}  // namespace jovreg
