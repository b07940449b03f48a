#include "platform/com/DispatchValues.h"

#include <cstring>

namespace plat {

HRESULT TextToVariant(const char* text, int length, VARTYPE type, VARIANT* out) {
  if (!text) text = "";
  const UINT size = length < 0 ? static_cast<UINT>(std::strlen(text)) : static_cast<UINT>(length);
  VARIANT natural;
  VariantInit(&natural);
  natural.vt = VT_BSTR;
  natural.bstrVal = SysAllocStringLen(text, size);
  if (!natural.bstrVal) return E_OUTOFMEMORY;
  HRESULT hr = S_OK;
  if (type == VT_BSTR) {
    // The new BSTR is handed over as it is rather than copied once more.
    hr = VariantClear(out);
    if (SUCCEEDED(hr)) {
      *out = natural;
      return S_OK;
    }
  } else {
    hr = VariantChangeType(out, &natural, 0, type);
  }
  VariantClear(&natural);
  return hr;
}

}  // namespace plat
