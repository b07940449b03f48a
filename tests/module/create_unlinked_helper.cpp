// A host that never linked the control library: it finds a class by its ProgID in the registry,
// creates it (which loads the library), reads the library's version block, and prints one line
// per step for the test to compare.
// Usage: create_unlinked PROGID. Exit status 0 when every step worked.
#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/com/PropertyPages.h"
#include "platform/ui/Resources.h"

namespace {

using CanUnloadFunction = HRESULT (*)();

// Whether the library at `path` is in the process, without loading it.
void* LoadedLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CLSID clsid = CLSID_NULL;
  HRESULT hr = CLSIDFromProgID(argv[1], &clsid);
  std::printf("CLSIDFromProgID %08X %s\n", static_cast<unsigned>(hr), plat::GuidToString(clsid).c_str());
  if (FAILED(hr)) return 1;
  const std::optional<std::string> path = plat::ReadClassesString(plat::ClassKeyPath(clsid) + "\\InprocServer32", nullptr);
  if (!path) return 1;
  void* before = LoadedLibrary(*path);
  std::printf("loaded before: %s\n", before ? "yes" : "no");

  CComPtr<IPropertyPage> page;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, reinterpret_cast<void**>(&page));
  std::printf("CoCreateInstance %08X\n", static_cast<unsigned>(hr));
  if (FAILED(hr)) return 1;
  void* library = LoadedLibrary(*path);
  std::printf("loaded after: %s\n", library ? "yes" : "no");
  if (!library) return 1;
  PROPPAGEINFO info{};
  hr = page->GetPageInfo(&info);
  std::printf("page %s %dx%d\n", SUCCEEDED(hr) && info.pszTitle ? info.pszTitle : "?", static_cast<int>(info.size.cx),
              static_cast<int>(info.size.cy));
  CoTaskMemFree(info.pszTitle);

  // What a container's --version shows: the version block of the library it loaded.
  const plat::VersionInfo* version = plat::FindVersionInfo(plat::ModuleHandleOf(dlsym(library, "DllGetClassObject")));
  if (!version) return 1;
  std::printf("version %s, product %s, %s\n", plat::FindVersionString(*version, "FileVersion"),
              plat::FindVersionString(*version, "ProductVersion"), plat::FindVersionString(*version, "FileDescription"));

  auto canUnload = reinterpret_cast<CanUnloadFunction>(dlsym(library, "DllCanUnloadNow"));
  if (!canUnload) return 1;
  std::printf("DllCanUnloadNow while the page lives %08X\n", static_cast<unsigned>(canUnload()));
  page.Release();
  std::printf("DllCanUnloadNow after its release %08X\n", static_cast<unsigned>(canUnload()));
  dlclose(library);
  return 0;
}
