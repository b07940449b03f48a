#pragma once
// Component categories: the standard categories manager records which categories exist (with a
// description per locale) and which categories a class implements, under HKEY_CLASSES_ROOT.
// A container reads them to know a control is safe to script and to initialise. The manager is a
// built-in class, made with CoCreateInstance; it may be used from any thread.
#include "platform/com/PropertyPages.h"
#include "platform/com/Unknown.h"

typedef GUID CATID;
typedef const GUID& REFCATID;

struct CATEGORYINFO {
  CATID catid;
  LCID lcid;
  OLECHAR szDescription[128];
};

inline constexpr CLSID CLSID_StdComponentCategoriesMgr = {
    0x0002E005, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_ICatRegister = {
    0x0002E012, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr CATID CATID_SafeForScripting = {
    0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
inline constexpr CATID CATID_SafeForInitializing = {
    0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

struct ICatRegister : IUnknown {
  // Writes HKCR\Component Categories\{catid} with the description under the locale's hex name
  // ("409"); the descriptions of other locales stay.
  virtual HRESULT STDMETHODCALLTYPE RegisterCategories(ULONG count, CATEGORYINFO* infos) = 0;
  // Writes HKCR\CLSID\{clsid}\Implemented Categories\{catid} for each category.
  virtual HRESULT STDMETHODCALLTYPE RegisterClassImplCategories(REFCLSID clsid, ULONG count, CATID* catids) = 0;

 protected:
  ~ICatRegister() = default;
};

PLAT_DECLARE_INTERFACE(ICatRegister, IID_ICatRegister, IUnknown);
