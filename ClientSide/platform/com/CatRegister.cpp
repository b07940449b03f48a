#include "platform/com/CatRegister.h"

#include <cstring>
#include <string>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComObject.h"
#include "platform/core/Format.h"

namespace plat {
namespace {

class ComponentCategoriesManager : public ComObject<ICatRegister> {
 public:
  HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG count, CATEGORYINFO* infos) override {
    if (count && !infos) return E_POINTER;
    for (ULONG i = 0; i < count; ++i) {
      const CATEGORYINFO& info = infos[i];
      // The description is read only up to its buffer's end, terminated or not.
      const std::string description(info.szDescription, strnlen(info.szDescription, sizeof info.szDescription));
      const std::string path = "Component Categories\\" + GuidToString(info.catid);
      if (!WriteClassesString(path, FormatText("%x", info.lcid).c_str(), description)) return E_FAIL;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* catids) override {
    if (count && !catids) return E_POINTER;
    const std::string base = ClassKeyPath(clsid) + "\\Implemented Categories\\";
    for (ULONG i = 0; i < count; ++i) {
      if (!CreateClassesKey(base + GuidToString(catids[i]))) return E_FAIL;
    }
    return S_OK;
  }
};

// The manager is part of the layer: it is in the class table from the moment the layer loads.
struct ManagerRegistration {
  ManagerRegistration() {
    RegisterBuiltinClass(CLSID_StdComponentCategoriesMgr, [](REFIID riid, void** ppv) {
      return CreateComInstance<ComponentCategoriesManager>(riid, ppv);
    });
  }
} g_managerRegistration;

}  // namespace
}  // namespace plat
