/*
 * Keeps the ownership rules of tagged values: clearing gives back the BSTR or interface reference
 * a value holds, and copying builds a second, independent owner. A tag outside one fixed list is
 * refused before the value is touched, so fresh memory must go through VariantInit first.
 */
#include "platform/com/Variant.h"

#include "platform/com/AutomationErrors.h"

namespace {

bool IsKnownType(VARTYPE type) {
  switch (type) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_BOOL:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

}  // namespace

void VariantInit(VARIANT* value) {
  if (!value) return;
  value->vt = VT_EMPTY;
  value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
  value->byref = nullptr;
}

HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  if (!IsKnownType(value->vt)) return DISP_E_BADVARTYPE;
  if (value->vt == VT_BSTR) {
    SysFreeString(value->bstrVal);
  } else if (value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) {
    if (value->punkVal) value->punkVal->Release();
  }
  VariantInit(value);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* target, const VARIANT* source) {
  if (!target || !source) return E_INVALIDARG;
  if (!IsKnownType(source->vt)) return DISP_E_BADVARTYPE;
  if (target == source) return S_OK;
  // The new string is allocated before the target is cleared, so running out of memory leaves the
  // target as it was.
  BSTR text = nullptr;
  if (source->vt == VT_BSTR && source->bstrVal) {
    text = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
    if (!text) return E_OUTOFMEMORY;
  }
  const HRESULT cleared = VariantClear(target);
  if (FAILED(cleared)) {
    SysFreeString(text);
    return cleared;
  }
  *target = *source;
  // The plain assignment has shared the source's pointer, so a string is swapped for the new one
  // and an interface gains a reference.
  if (source->vt == VT_BSTR) {
    target->bstrVal = text;
  } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
    source->punkVal->AddRef();
  }
  return S_OK;
}
