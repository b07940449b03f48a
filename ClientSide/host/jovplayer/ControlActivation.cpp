#include "host/jovplayer/ControlActivation.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>

#include "Tivano/control/TivanoGuids.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/HResult.h"
#include "platform/com/ObjBase.h"
#include "platform/com/OleRegistration.h"
#include "platform/os/Paths.h"
#include "platform/reg/RegistryLocation.h"
#include "platform/reg/WinReg.h"
#include "platform/ui/Resources.h"

namespace jovplayer {
namespace {

using SelfRegisterFunction = HRESULT (*)();

// The platform's error numbers that activation reports for a library file that is missing or
// does not load.
constexpr DWORD kErrorModNotFound = 126;
// IsMissingRegistration leaves this one out: a library that is present but does not load is
// reported, not registered again.
constexpr DWORD kErrorBadExeFormat = 193;

std::string ProgramDirectory() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length. The
  // directory comes from the running program's own file, not from the current directory.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  // For a program directly under the root this gives an empty string, and adding "/" and a name
  // still makes a correct absolute path.
  return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The library is kept loaded for the life of the process, as activation keeps it: its threads
// may outlive every object it made.
void* LoadLibrary(const std::string& path, std::string& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
  if (!handle) error = std::string(dlerror());
  return handle;
}

std::string HResultText(HRESULT hr) {
  // "0x", eight digits and the terminating zero take 11 characters, so 16 are enough.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// The answers that mean "not registered (any more)" rather than "the control failed".
bool IsMissingRegistration(HRESULT hr) {
  // CLSIDFromProgID can fail because the name is unknown, CoCreateInstance because the class or
  // its library file is gone; TryCreate returns either answer unchanged so that both can be told
  // apart from a failing control.
  return hr == CO_E_CLASSSTRING || hr == REGDB_E_CLASSNOTREG || hr == REGDB_E_KEYMISSING ||
         hr == HRESULT_FROM_WIN32(kErrorModNotFound);
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The file the registration of the ProgID's class names, as activation will load it; "" when
// the ProgID or its class's server is not registered.
std::string RegisteredLibrary(const HostedClass& hosted) {
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(hosted.progId.c_str(), &clsid))) return "";
  const std::optional<std::string> path =
      plat::ReadClassesString(plat::ClassKeyPath(clsid) + "\\InprocServer32", nullptr);
  return path && !path->empty() ? RealPath(plat::ResolvePath(*path)) : "";
}

// A registration that names another build's library (a second checkout, an older install)
// would mix two builds in one process and hide a rebuild: the program's own library is
// registered instead, and the user is told. Nothing happens without a library of its own.
void RegisterOwnLibrary(const HostedClass& hosted) {
  const std::vector<std::string> own = LibraryCandidates(hosted.libraryName);
  const std::string registered = RegisteredLibrary(hosted);
  if (own.empty() || registered.empty() || registered == RealPath(own.front())) return;
  const std::string mine = RealPath(own.front());
  std::fprintf(stderr, "jovplayer: %s was registered from %s; registering %s, the library of this program\n",
               hosted.progId.c_str(), registered.c_str(), mine.c_str());
  std::string why;
  if (FAILED(RegisterLibrary(mine, why))) std::fprintf(stderr, "jovplayer: %s\n", why.c_str());
}

HRESULT TryCreate(const HostedClass& hosted, CComPtr<IDispatch>& control) {
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(hosted.progId.c_str(), &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control));
}

}  // namespace

HostedClass PlayerClass() {
  char clsid[64] = {};
  StringFromGUID2A(CLSID_JOVPlayer1Ctrl, clsid, sizeof clsid);
  return HostedClass{"JOVPlayer1.JOVPlayer1Ctrl.1", clsid, "libJOVPlayer1.so"};
}

std::vector<std::string> LibraryCandidates(const std::string& libraryName) {
  const std::string directory = ProgramDirectory();
  std::vector<std::string> found;
  // The order matters: CreateControl registers the first entry, so a library beside the program
  // wins over one in ../lib.
  for (const std::string& path : {directory + "/" + libraryName, directory + "/../lib/" + libraryName})
    if (IsFile(path)) found.push_back(path);
  return found;
}

HRESULT RegisterLibrary(const std::string& path, std::string& error) {
  void* handle = LoadLibrary(path, error);
  if (!handle) return HRESULT_FROM_WIN32(kErrorBadExeFormat);
  auto entry = reinterpret_cast<SelfRegisterFunction>(dlsym(handle, "DllRegisterServer"));
  if (!entry) {
    error = path + " has no DllRegisterServer";
    return CO_E_ERRORINDLL;
  }
  const HRESULT hr = entry();
  if (hr == HRESULT_FROM_WIN32(ERROR_NOT_REGISTRY_FILE))
    error = plat::RefusedStoreText();
  else if (FAILED(hr))
    error = path + ": DllRegisterServer answered " + HResultText(hr);
  return hr;
}

HRESULT CreateControl(const HostedClass& hosted, CComPtr<IDispatch>& control, std::string& error) {
  RegisterOwnLibrary(hosted);
  HRESULT hr = TryCreate(hosted, control);
  if (SUCCEEDED(hr) || !IsMissingRegistration(hr)) {
    if (FAILED(hr)) error = "the control " + hosted.progId + " cannot be created: " + HResultText(hr);
    return hr;
  }
  const std::vector<std::string> libraries = LibraryCandidates(hosted.libraryName);
  if (libraries.empty()) {
    error = hosted.progId + " is not registered and " + hosted.libraryName +
            " is neither next to the program nor in ../lib";
    return hr;
  }
  std::fprintf(stderr, "jovplayer: %s is not registered (%s); registering %s\n", hosted.progId.c_str(),
               HResultText(hr).c_str(), libraries.front().c_str());
  std::string why;
  HRESULT registered = RegisterLibrary(libraries.front(), why);
  if (registered == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION)) {
    // Another container registering at the same moment held the store past our wait; once it
    // is done the control may be there already, else one more registration is tried.
    std::fprintf(stderr, "jovplayer: %s; trying once more\n", why.c_str());
    hr = TryCreate(hosted, control);
    if (SUCCEEDED(hr)) return hr;
    registered = RegisterLibrary(libraries.front(), why);
  }
  if (FAILED(registered)) {
    error = "registering the control failed: " + why;
    return registered;
  }
  hr = TryCreate(hosted, control);
  if (FAILED(hr)) error = "the control " + hosted.progId + " cannot be created: " + HResultText(hr);
  return hr;
}

BOOL LoadedLibraryVersion(const HostedClass& hosted, std::string& line) {
  RegisterOwnLibrary(hosted);
  CLSID clsid{};
  CComPtr<IClassFactory> factory;
  if (FAILED(CLSIDFromProgID(hosted.progId.c_str(), &clsid)) ||
      FAILED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                              reinterpret_cast<void**>(&factory))))
    return FALSE;
  // Activation has loaded the registered file; the module that answers for its entry point is
  // the library in use, whatever name it was found by.
  void* handle = dlopen(RegisteredLibrary(hosted).c_str(), RTLD_NOW | RTLD_NOLOAD);
  void* entry = handle ? dlsym(handle, "DllGetClassObject") : nullptr;
  if (handle) dlclose(handle);
  const HINSTANCE module = entry ? plat::ModuleHandleOf(entry) : nullptr;
  const plat::VersionInfo* version = module ? plat::FindVersionInfo(module) : nullptr;
  if (!version) return FALSE;
  LPCSTR product = plat::FindVersionString(*version, "ProductName");
  LPCSTR file = plat::FindVersionString(*version, "FileVersion");
  line = std::string(product ? product : "?") + ", version " + (file ? file : "?") + " (" + plat::ModulePath(module) +
         ")";
  return TRUE;
}

}  // namespace jovplayer
