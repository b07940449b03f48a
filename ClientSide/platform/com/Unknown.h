#pragma once
// IUnknown, the root of every COM interface, and the traits that tie an interface type to its IID
// so helpers can ask for an interface by type. Objects are owned by their reference count;
// whether a given object may be called from several threads is up to its class.
#include <type_traits>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

// Calls between components of one process use the compiler's default convention.
#define STDMETHODCALLTYPE

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  // An interface pointer is given back with Release, never deleted.
  ~IUnknown() = default;
};

namespace plat {

// Specialised once per interface, with PLAT_DECLARE_INTERFACE beside its declaration: `iid` is
// the interface's IID and `Base` the interface it extends. An object that answers an interface
// answers every interface it extends as well.
template <typename Itf>
struct InterfaceTraits;

template <>
struct InterfaceTraits<IUnknown> {
  static constexpr const IID& iid = IID_IUnknown;
  using Base = void;
};

}  // namespace plat

#define PLAT_DECLARE_INTERFACE(Itf, iidConstant, BaseItf)                          \
  template <>                                                                      \
  struct plat::InterfaceTraits<Itf> {                                              \
    static_assert(std::is_base_of_v<BaseItf, Itf>, #Itf " must extend " #BaseItf); \
    static constexpr const IID& iid = iidConstant;                                 \
    using Base = BaseItf;                                                          \
  }
