/*
 * Writes and removes the registry entries of controls, property pages and type libraries under the
 * classes root. The path and type name come from the loaded module itself, while a type library's
 * version and help text must first be described for that module in a process-wide table.
 * Registering a class or a library version deletes its earlier entries before writing new ones.
 * The write steps stop at the first failure and undo nothing themselves; RegisterAtOnce is what
 * makes a group of steps all or nothing.
 */
#include "platform/com/OleRegistration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ClassRegistry.h"
#include "platform/com/HResult.h"
#include "platform/core/Format.h"
#include "platform/reg/RegistryStore.h"
#include "platform/ui/Resources.h"

namespace plat {
namespace {

// Holds at most one description per pair of module and libid, shared by the whole process.
class TypeLibraryTable {
 public:
  static TypeLibraryTable& Instance() {
    static TypeLibraryTable table;
    return table;
  }

  void Describe(HINSTANCE module, const TypeLibraryDescription& description) {
    std::lock_guard lock(m_mutex);
    for (Entry& entry : m_entries) {
      // Describing the same library again replaces its entry, so Find cannot meet a stale one
      // first.
      if (entry.module == module && entry.description.libid == description.libid) {
        entry.description = description;
        return;
      }
    }
    m_entries.push_back({module, description});
  }

  void Forget(HINSTANCE module) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [module](const Entry& entry) { return entry.module == module; });
  }

  // Answers a copy, because an entry may be replaced or erased as soon as the lock is released.
  std::optional<TypeLibraryDescription> Find(HINSTANCE module, REFGUID libid) {
    std::lock_guard lock(m_mutex);
    for (const Entry& entry : m_entries) {
      if (entry.module == module && entry.description.libid == libid) return entry.description;
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    HINSTANCE module;
    TypeLibraryDescription description;
  };
  std::mutex m_mutex;
  // Guarded by m_mutex.
  std::vector<Entry> m_entries;
};

// Both parts are hexadecimal, as type library version keys are: major 1, minor 16 gives "1.10".
// Registering and unregistering must share this form to reach the same key.
std::string VersionText(WORD major, WORD minor) { return FormatText("%x.%x", major, minor); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/usr/lib/a.so" gives "/usr/lib"; a slash at index 0 is kept, so "/a.so" gives "/"; a name
  // without a slash gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::optional<std::string> ModuleString(HINSTANCE module, UINT id) {
  LPCSTR text = FindResourceString(module, id);
  if (!text) return std::nullopt;
  return std::string(text);
}

// The class key with its type name and in-process server: what every registered class has.
BOOL WriteServerClass(const std::string& classKey, const std::string& typeName, const std::string& path,
                      int regFlags) {
  BOOL ok = WriteClassesString(classKey, nullptr, typeName);
  ok = ok && WriteClassesString(classKey + "\\InprocServer32", nullptr, path);
  // With neither flag no ThreadingModel is written; with both, free threading wins and "Both" is
  // stored.
  if (regFlags & (afxRegApartmentThreading | afxRegFreeThreading)) {
    const char* model = (regFlags & afxRegFreeThreading) ? "Both" : "Apartment";
    ok = ok && WriteClassesString(classKey + "\\InprocServer32", "ThreadingModel", model);
  }
  return ok;
}

}  // namespace

BOOL DescribeModuleTypeLibrary(HINSTANCE module, const TypeLibraryDescription& description) {
  if (!module) return FALSE;
  TypeLibraryTable::Instance().Describe(module, description);
  return TRUE;
}

void ForgetModuleTypeLibraries(HINSTANCE module) { TypeLibraryTable::Instance().Forget(module); }

std::string ModulePath(HINSTANCE module) {
  Dl_info info{};
  // dladdr accepts any address inside a library, so the base comparison rejects a handle that is
  // not the module's own load address.
  if (!module || dladdr(module, &info) == 0 || !info.dli_fname || info.dli_fbase != module) return std::string();
  // dladdr answers the name the library was loaded by, which may be relative to the folder the
  // process started in; the registry needs a path that holds from anywhere.
  char resolved[PATH_MAX];
  // realpath also needs the file to exist still; a library deleted since loading has no path to
  // register.
  if (!realpath(info.dli_fname, resolved)) return std::string();
  return resolved;
}

HRESULT RegisterAtOnce(const std::function<HRESULT()>& steps) {
  HRESULT hr = S_OK;
  const LONG stored = RunInOneRegistryTransaction([&]() -> LONG {
    hr = steps();
    // Any error rolls the steps back; which one does not matter, the steps' answer is returned.
    return SUCCEEDED(hr) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  });
  // The steps' own error comes first, since the rollback it caused also makes stored an error. A
  // store failure is reported only when the steps succeeded, and a success such as S_FALSE passes
  // through.
  if (FAILED(hr)) return hr;
  return stored == ERROR_SUCCESS ? hr : HRESULT_FROM_WIN32(stored);
}

// Links both ways, name to CLSID and CLSID to name. AfxOleUnregisterClass follows both links to
// find the name when its caller passes none.
BOOL RegisterProgID(LPCSTR progId, REFCLSID clsid, const std::string& typeName) {
  if (!progId || !*progId) return FALSE;
  return WriteClassesString(progId, nullptr, typeName) &&
         WriteClassesString(std::string(progId) + "\\CLSID", nullptr, GuidToString(clsid)) &&
         WriteClassesString(ClassKeyPath(clsid) + "\\ProgID", nullptr, progId);
}

}  // namespace plat

BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor) {
  const std::string path = plat::ModulePath(hInstance);
  const std::optional<std::string> typeName = plat::ModuleString(hInstance, idTypeName);
  // Checked before anything is removed, so a module without a path or type name leaves an earlier
  // registration in place.
  if (path.empty() || !typeName) return FALSE;
  const std::string classKey = plat::ClassKeyPath(clsid);
  // Whatever an earlier registration wrote goes first, so registering again leaves one set.
  if (!AfxOleUnregisterClass(clsid, pszProgID)) return FALSE;
  BOOL ok = plat::WriteServerClass(classKey, *typeName, path, nRegFlags);
  ok = ok && plat::CreateClassesKey(classKey + "\\Control");
  if (nRegFlags & afxRegInsertable) ok = ok && plat::CreateClassesKey(classKey + "\\Insertable");
  ok = ok && plat::WriteClassesString(classKey + "\\MiscStatus", nullptr, "0");
  // Subkey 1 is the content aspect, and the bits are stored in decimal: 0x180 becomes "384". The
  // "0" above is the default for the other aspects.
  ok = ok && plat::WriteClassesString(classKey + "\\MiscStatus\\1", nullptr, std::to_string(dwMiscStatus));
  ok = ok && plat::WriteClassesString(classKey + "\\ToolboxBitmap32", nullptr, path + ", " + std::to_string(idBitmap));
  ok = ok && plat::WriteClassesString(classKey + "\\TypeLib", nullptr, plat::GuidToString(tlid));
  ok = ok && plat::WriteClassesString(classKey + "\\Version", nullptr, plat::VersionText(wVerMajor, wVerMinor));
  // NULL means the control has no ProgID, but an empty string makes RegisterProgID, and so the
  // whole call, answer FALSE.
  if (pszProgID) ok = ok && plat::RegisterProgID(pszProgID, clsid, *typeName);
  return ok;
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName, int nRegFlags) {
  const std::string path = plat::ModulePath(hInstance);
  const std::optional<std::string> typeName = plat::ModuleString(hInstance, idTypeName);
  if (path.empty() || !typeName) return FALSE;
  if (!AfxOleUnregisterClass(clsid, nullptr)) return FALSE;
  return plat::WriteServerClass(plat::ClassKeyPath(clsid), *typeName, path, nRegFlags);
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
  const std::string classKey = plat::ClassKeyPath(clsid);
  std::optional<std::string> progId;
  if (pszProgID) {
    // A name given by the caller is removed as it stands; only one read from the store has to
    // point back to clsid.
    progId = pszProgID;
  } else if ((progId = plat::ReadClassesString(classKey + "\\ProgID", nullptr))) {
    // Another class's ProgID, or a path of keys, is not this class's to remove.
    CLSID named = CLSID_NULL;
    const std::optional<std::string> back = plat::ReadClassesString(*progId + "\\CLSID", nullptr);
    if (progId->find('\\') != std::string::npos || !back || !plat::ParseGuid(*back, named) || named != clsid) {
      progId.reset();
    }
  }
  // The categories a class was marked with outlive its registration, as the categories do.
  BOOL ok = plat::DeleteClassesTreeExcept(classKey, "Implemented Categories");
  // The delete stands before ok, so the ProgID is removed even when deleting the class key failed;
  // the result still reports either failure.
  if (progId && !progId->empty()) ok = plat::DeleteClassesTree(*progId) && ok;
  return ok;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName, LPCSTR pszHelpDir) {
  // The version and help text come from here, so DescribeModuleTypeLibrary must have run for this
  // same module and tlid, even when pszFileName is given.
  const std::optional<plat::TypeLibraryDescription> library = plat::TypeLibraryTable::Instance().Find(hInstance, tlid);
  const std::string path = pszFileName ? std::string(pszFileName) : plat::ModulePath(hInstance);
  if (!library || path.empty()) return FALSE;
  const std::string versionKey =
      plat::TypeLibKeyPath(tlid) + "\\" + plat::VersionText(library->majorVersion, library->minorVersion);
  // Only this version's tree is replaced; other versions of the library stay registered.
  if (!plat::DeleteClassesTree(versionKey)) return FALSE;
  BOOL ok = plat::WriteClassesString(versionKey, nullptr, library->help ? library->help : "");
  // The "0" is the neutral language, so version 1.0 puts its path under "1.0\0\linux64".
  ok = ok && plat::WriteClassesString(versionKey + "\\0\\linux64", nullptr, path);
  ok = ok && plat::WriteClassesString(versionKey + "\\FLAGS", nullptr, "0");
  ok = ok && plat::WriteClassesString(versionKey + "\\HELPDIR", nullptr, pszHelpDir ? pszHelpDir : plat::FolderOf(path));
  return ok;
}

BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID) {
  const std::string libraryKey = plat::TypeLibKeyPath(tlid);
  if (!plat::DeleteClassesTree(libraryKey + "\\" + plat::VersionText(wVerMajor, wVerMinor))) return FALSE;
  HKEY raw = nullptr;
  // A library key that does not open is taken as already gone, which counts as success.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, libraryKey.c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) return TRUE;
  DWORD subKeys = 0;
  const LONG info = RegQueryInfoKeyA(raw, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  RegCloseKey(raw);
  if (info != ERROR_SUCCESS) return FALSE;
  // The library key goes only with its last version: with 1.0 and 1.1 registered, removing 1.0
  // leaves one subkey, and the key stays.
  return subKeys == 0 ? plat::DeleteClassesTree(libraryKey) : TRUE;
}
