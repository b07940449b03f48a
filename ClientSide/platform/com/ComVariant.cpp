/*
 * Implements how CComVariant takes, copies and gives up values on top of the automation Variant
 * functions. Copies go through VariantCopy, while moves and Detach copy the raw struct and then
 * reinitialise the source, so a BSTR or interface reference keeps exactly one owner.
 */
#include "platform/com/ComVariant.h"

#include "platform/com/VariantConvert.h"

CComVariant::CComVariant(const VARIANT& other) {
  // VariantCopy clears its destination first, so this object must already be a valid empty
  // VARIANT.
  VariantInit(this);
  VariantCopy(this, &other);
}

CComVariant::CComVariant(CComVariant&& other) noexcept {
  *static_cast<VARIANT*>(this) = other;
  VariantInit(&other);
}

CComVariant::CComVariant(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the bool cannot be stored directly.
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(int32_t value) {
  VariantInit(this);
  vt = VT_I4;
  lVal = value;
}

CComVariant::CComVariant(long value) {
  VariantInit(this);
  vt = VT_I4;
  lVal = static_cast<LONG>(value);
}

CComVariant::CComVariant(int16_t value) {
  VariantInit(this);
  vt = VT_I2;
  iVal = value;
}

CComVariant::CComVariant(double value) {
  VariantInit(this);
  vt = VT_R8;
  dblVal = value;
}

CComVariant::CComVariant(const char* text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = SysAllocString(text ? text : "");
}

CComVariant& CComVariant::operator=(const CComVariant& other) {
  VariantCopy(this, &other);
  return *this;
}

CComVariant& CComVariant::operator=(CComVariant&& other) noexcept {
  // On a self-move, clearing would destroy the very value being moved.
  if (this != &other) {
    VariantClear(this);
    *static_cast<VARIANT*>(this) = other;
    VariantInit(&other);
  }
  return *this;
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* source) {
  return VariantChangeType(this, source ? source : this, 0, type);
}

HRESULT CComVariant::Detach(VARIANT* target) {
  if (!target) return E_POINTER;
  // The target must be an initialised VARIANT; if clearing it fails, this object keeps its value.
  const HRESULT hr = VariantClear(target);
  if (FAILED(hr)) return hr;
  *target = *this;
  VariantInit(this);
  return S_OK;
}
