#pragma once
// IClassFactory: what a component library hands out to make instances of one of its classes.
// The caller owns the factory reference it got and releases it.
#include "platform/com/Unknown.h"

inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : IUnknown {
  // outer is the controlling IUnknown of an aggregate; classes that cannot be aggregated answer
  // CLASS_E_NOAGGREGATION when it is not NULL.
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  // Keeps the component's library loaded while TRUE calls outnumber FALSE ones.
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};

PLAT_DECLARE_INTERFACE(IClassFactory, IID_IClassFactory, IUnknown);
