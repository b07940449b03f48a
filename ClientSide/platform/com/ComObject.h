#pragma once
// plat::ComObject<Interfaces...>: the IUnknown part of the layer's own COM classes. A class
// derives from it with the interfaces it implements and gets a thread-safe reference count and a
// QueryInterface that answers IUnknown, each listed interface and every interface they extend.
// Instances are made with MakeComObject; the count owns the object, which deletes itself.
#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace plat {

template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
  static_assert((std::is_base_of_v<IUnknown, First> && ... && std::is_base_of_v<IUnknown, Rest>),
                "ComObject takes COM interfaces only");

 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    void* found = riid == IID_IUnknown ? static_cast<void*>(GetUnknown()) : nullptr;
    if (!found) found = Match<First>(riid);
    // The first listed interface that extends the asked one wins.
    ((found = found ? found : Match<Rest>(riid)), ...);
    *ppv = found;
    if (!found) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override {
    return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  ULONG STDMETHODCALLTYPE Release() override {
    // acq_rel so that every other owner's last use of the object happens before the delete.
    const ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  // The object's identity: the same pointer QueryInterface(IID_IUnknown) gives, whichever
  // interface one started from.
  IUnknown* GetUnknown() { return static_cast<First*>(this); }

 protected:
  // The count starts at one: the reference of whoever made the object (see MakeComObject).
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  // The pointer to Itf's part of this object when riid is Itf or an interface it extends.
  template <typename Itf>
  void* Match(REFIID riid) {
    return MatchChain<Itf>(static_cast<Itf*>(this), riid);
  }

  template <typename Itf>
  static void* MatchChain(Itf* part, REFIID riid) {
    if constexpr (std::is_same_v<Itf, IUnknown>) {
      return nullptr;
    } else {
      if (riid == InterfaceTraits<Itf>::iid) return part;
      using Base = typename InterfaceTraits<Itf>::Base;
      return MatchChain<Base>(static_cast<Base*>(part), riid);
    }
  }

  std::atomic<ULONG> m_refs{1};
};

// Makes an Impl and hands its first reference to the returned pointer; empty when out of memory.
template <typename Impl, typename... Args>
CComPtr<Impl> MakeComObject(Args&&... args) {
  CComPtr<Impl> object;
  object.Attach(new (std::nothrow) Impl(std::forward<Args>(args)...));
  return object;
}

// Makes an Impl and answers its interface riid in *ppv: the body of a class creator or a class
// factory's CreateInstance. A failed query frees the new object again.
template <typename Impl, typename... Args>
HRESULT CreateComInstance(REFIID riid, void** ppv, Args&&... args) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  CComPtr<Impl> object = MakeComObject<Impl>(std::forward<Args>(args)...);
  if (!object) return E_OUTOFMEMORY;
  return object->QueryInterface(riid, ppv);
}

}  // namespace plat
