#pragma once
// CComPtr<T>: holds one reference to a COM object and gives it back when it lets go. Copies add a
// reference; Detach hands the reference to the caller. One CComPtr must not be used from two
// threads at once, though the objects behind two copies may be.
#include <cassert>
#include <cstddef>
#include <utility>

#include "platform/com/Unknown.h"

template <typename T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(std::nullptr_t) {}
  // Takes a reference of its own; the caller keeps the one it had.
  CComPtr(T* object) : m_p(object) {
    if (m_p) m_p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
  CComPtr(CComPtr&& other) noexcept : m_p(other.Detach()) {}
  ~CComPtr() { Release(); }

  // Assignments build the new value first, so assigning a pointer to itself keeps it alive.
  CComPtr& operator=(const CComPtr& other) {
    CComPtr(other).Swap(*this);
    return *this;
  }
  CComPtr& operator=(CComPtr&& other) noexcept {
    CComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  CComPtr& operator=(T* object) {
    CComPtr(object).Swap(*this);
    return *this;
  }
  CComPtr& operator=(std::nullptr_t) {
    Release();
    return *this;
  }

  operator T*() const { return m_p; }
  T& operator*() const {
    assert(m_p && "dereferencing an empty CComPtr");
    return *m_p;
  }
  T* operator->() const {
    assert(m_p && "calling through an empty CComPtr");
    return m_p;
  }
  // For out-parameters: whatever was held is released first, so `Get(&ptr)` cannot leak it.
  T** operator&() {
    Release();
    return &m_p;
  }

  // Gives back the held reference, if any.
  void Release() {
    if (T* old = std::exchange(m_p, nullptr)) old->Release();
  }
  // Adopts a reference the caller owned, without adding one.
  void Attach(T* object) {
    T* old = std::exchange(m_p, object);
    if (old) old->Release();
  }
  // Hands the held reference to the caller, who must release it.
  T* Detach() { return std::exchange(m_p, nullptr); }
  void Swap(CComPtr& other) noexcept { std::swap(m_p, other.m_p); }

  // Asks the held object for interface U. *out is overwritten, not released: pass `&otherPtr`
  // to have a held reference given back first. *out is NULL on failure.
  template <typename U>
  HRESULT QueryInterface(U** out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_p) return E_POINTER;
    return m_p->QueryInterface(plat::InterfaceTraits<U>::iid, reinterpret_cast<void**>(out));
  }

 private:
  T* m_p = nullptr;
};
