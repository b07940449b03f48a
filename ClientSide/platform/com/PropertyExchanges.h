#pragma once
// The exchanges the control base runs DoPropExchange with: over a property bag (loading or
// saving) and the reset exchange, which loads every property's default. Streams are saved as a
// property bag written out (PropertyStream.h). Used on the control's thread for one pass.
#include "platform/com/CPropExchange.h"
#include "platform/com/Persistence.h"

namespace plat {

enum class ExchangeDirection { Load, Save };

class PropertyBagExchange : public CPropExchange {
 public:
  // The bag must outlive the exchange.
  PropertyBagExchange(IPropertyBag& bag, ExchangeDirection direction);

  // Loading: a missing name gives the default and TRUE, a value that does not convert gives the
  // default and FALSE.
  BOOL ExchangeProp(LPCSTR name, VARIANT& value, const VARIANT& defaultValue) override;

 private:
  IPropertyBag& m_bag;
};

class ResetExchange : public CPropExchange {
 public:
  ResetExchange() : CPropExchange(TRUE) {}
  BOOL ExchangeProp(LPCSTR name, VARIANT& value, const VARIANT& defaultValue) override;
};

}  // namespace plat
