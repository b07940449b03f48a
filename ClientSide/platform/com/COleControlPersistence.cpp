// COleControl's persistence: loading and saving through property bags and streams, the reset to
// defaults and the dirty state.
#include "platform/com/COleControl.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/PropertyExchanges.h"
#include "platform/com/PropertyStream.h"

void COleControl::DoPropExchange(CPropExchange*) {
  // The base keeps no state of its own to persist; controls exchange their properties here.
}

void COleControl::OnResetState() {
  plat::ResetExchange reset;
  DoPropExchange(&reset);
}

BOOL COleControl::ExchangeVersion(CPropExchange* exchange, DWORD defaultVersion, BOOL convert) {
  if (!exchange) return FALSE;
  // State is always saved in the control's own version; the loaded one is the exchange's.
  DWORD version = defaultVersion;
  return exchange->ExchangeVersion(version, defaultVersion, convert);
}

HRESULT COleControl::InitNew() {
  OnResetState();
  SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleControl::LoadFrom(IPropertyBag& bag) {
  plat::PropertyBagExchange exchange(bag, plat::ExchangeDirection::Load);
  DoPropExchange(&exchange);
  SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleControl::SaveTo(IPropertyBag& bag, BOOL clearDirty) {
  plat::PropertyBagExchange exchange(bag, plat::ExchangeDirection::Save);
  DoPropExchange(&exchange);
  if (clearDirty) SetModifiedFlag(FALSE);
  return S_OK;
}

HRESULT COleControl::Load(IPropertyBag* bag, IErrorLog*) {
  if (!bag) return E_POINTER;
  return LoadFrom(*bag);
}

HRESULT COleControl::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (!bag) return E_POINTER;
  return SaveTo(*bag, clearDirty);
}

HRESULT COleControl::IsDirty() { return m_bModified ? S_OK : S_FALSE; }

HRESULT COleControl::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  if (!bag) return E_OUTOFMEMORY;
  const HRESULT hr = plat::ReadPropertyStream(*stream, *bag);
  if (FAILED(hr)) return hr;
  return LoadFrom(*bag);
}

HRESULT COleControl::Save(IStream* stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  if (!bag) return E_OUTOFMEMORY;
  HRESULT hr = SaveTo(*bag, FALSE);
  if (SUCCEEDED(hr)) hr = plat::WritePropertyStream(*stream, *bag);
  if (SUCCEEDED(hr) && clearDirty) SetModifiedFlag(FALSE);
  return hr;
}
