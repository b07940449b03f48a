/*
 * Registers component categories and marks classes as members of them through the system's
 * categories manager. Both functions create a manager for the one call, and the smart pointer
 * releases it on return. No state is kept between calls.
 */
#include "control/TivanoRegistration.h"

#include <cstring>

#include "platform/com/CatRegister.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"

namespace {

constexpr LCID kEnglishLocale = 0x409;

HRESULT CreateCategoriesManager(CComPtr<ICatRegister>& manager) {
  return CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                          reinterpret_cast<void**>(&manager));
}

}  // namespace

HRESULT AddComponentCategory(REFGUID catid, const char* description) {
  CComPtr<ICatRegister> manager;
  const HRESULT created = CreateCategoriesManager(manager);
  if (FAILED(created)) return created;
  CATEGORYINFO info{};
  info.catid = catid;
  info.lcid = kEnglishLocale;
  // Stops one short of the array to leave room for the terminator: a description of 200 characters
  // is cut to 127. A null one gives length 0 and an empty text.
  const size_t length = description ? strnlen(description, sizeof info.szDescription - 1) : 0;
  std::memcpy(info.szDescription, description, length);
  info.szDescription[length] = '\0';
  return manager->RegisterCategories(1, &info);
}

HRESULT MarkClassInCategory(REFCLSID clsid, REFGUID catid) {
  CComPtr<ICatRegister> manager;
  HRESULT hr = CreateCategoriesManager(manager);
  if (SUCCEEDED(hr)) {
    CATID categories[] = {catid};
    hr = manager->RegisterClassImplCategories(clsid, 1, categories);
  }
  return hr;
}
