#include "platform/com/PropertyExchanges.h"

#include "platform/com/ComVariant.h"

namespace plat {

PropertyBagExchange::PropertyBagExchange(IPropertyBag& bag, ExchangeDirection direction)
    : CPropExchange(direction == ExchangeDirection::Load), m_bag(bag) {}

BOOL PropertyBagExchange::ExchangeProp(LPCSTR name, VARIANT& value, const VARIANT& defaultValue) {
  if (!m_bLoading) return SUCCEEDED(m_bag.Write(name, &value));
  CComVariant read;
  read.vt = defaultValue.vt;
  const HRESULT hr = m_bag.Read(name, &read, nullptr);
  // The bag answers E_INVALIDARG for a name it does not hold: the property keeps its default.
  const BOOL usable = SUCCEEDED(hr) || hr == E_INVALIDARG;
  if (SUCCEEDED(hr)) {
    read.Detach(&value);
  } else {
    VariantCopy(&value, &defaultValue);
  }
  return usable;
}

BOOL ResetExchange::ExchangeProp(LPCSTR, VARIANT& value, const VARIANT& defaultValue) {
  return SUCCEEDED(VariantCopy(&value, &defaultValue));
}

}  // namespace plat
