#pragma once
// CComVariant: a VARIANT that frees what it holds when it goes away. Copies are deep (a new
// BSTR, an added reference); Detach hands the value to the caller. One object is used by one
// thread at a time.
#include <cstdint>

#include "platform/com/Variant.h"

class CComVariant : public VARIANT {
 public:
  CComVariant() { VariantInit(this); }
  CComVariant(const VARIANT& other);
  CComVariant(const CComVariant& other) : CComVariant(static_cast<const VARIANT&>(other)) {}
  CComVariant(CComVariant&& other) noexcept;
  // One constructor per automation type; a bool is VT_BOOL, an int VT_I4, a short VT_I2.
  CComVariant(bool value);
  CComVariant(int32_t value);
  // A long of the 64-bit platform is still automation's 32-bit VT_I4.
  CComVariant(long value);
  CComVariant(int16_t value);
  CComVariant(double value);
  // VT_BSTR; a NULL text is the empty string.
  CComVariant(const char* text);
  ~CComVariant() { VariantClear(this); }

  CComVariant& operator=(const CComVariant& other);
  CComVariant& operator=(CComVariant&& other) noexcept;

  HRESULT Clear() { return VariantClear(this); }
  // Converts in place; the value stays as it was when the conversion fails.
  HRESULT ChangeType(VARTYPE type, const VARIANT* source = nullptr);
  // Hands the value to target (cleared first); this one is empty afterwards.
  HRESULT Detach(VARIANT* target);
};
