#pragma once
// How the dispatch and event maps move C++ values in and out of VARIANTs: integers (BOOL, short,
// long), double, CString, C strings and VARIANT itself. A value going out becomes a VARIANT of
// the member's declared type; a value coming in has already been converted to the declared type.
// A declared VT_BOOL becomes TRUE or FALSE in a BOOL, never VARIANT_TRUE. Any thread.
#include <type_traits>

#include "platform/com/AutomationErrors.h"
#include "platform/com/VariantConvert.h"
#include "platform/core/CString.h"

namespace plat {

template <typename T, typename = void>
struct ValueCodec;

template <typename T>
struct ValueCodec<T, std::enable_if_t<std::is_integral_v<T>>> {
  static HRESULT ToVariant(T value, VARTYPE type, VARIANT* out) {
    VARIANT natural;
    VariantInit(&natural);
    natural.vt = VT_I4;
    natural.lVal = static_cast<LONG>(value);
    return VariantChangeType(out, &natural, 0, type);
  }
  static HRESULT FromVariant(const VARIANT& value, T& out) {
    if (value.vt == VT_BOOL) {
      out = static_cast<T>(value.boolVal ? 1 : 0);
      return S_OK;
    }
    VARIANT number;
    VariantInit(&number);
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_I4);
    if (SUCCEEDED(hr)) out = static_cast<T>(number.lVal);
    return hr;
  }
};

template <>
struct ValueCodec<double> {
  static HRESULT ToVariant(double value, VARTYPE type, VARIANT* out) {
    VARIANT natural;
    VariantInit(&natural);
    natural.vt = VT_R8;
    natural.dblVal = value;
    return VariantChangeType(out, &natural, 0, type);
  }
  static HRESULT FromVariant(const VARIANT& value, double& out) {
    VARIANT number;
    VariantInit(&number);
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_R8);
    if (SUCCEEDED(hr)) out = number.dblVal;
    return hr;
  }
};

// Text goes out through a BSTR that the VARIANT then owns.
HRESULT TextToVariant(const char* text, int length, VARTYPE type, VARIANT* out);

template <>
struct ValueCodec<CString> {
  static HRESULT ToVariant(const CString& value, VARTYPE type, VARIANT* out) {
    return TextToVariant(value, value.GetLength(), type, out);
  }
  static HRESULT FromVariant(const VARIANT& value, CString& out) {
    VARIANT text;
    VariantInit(&text);
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    out = CString(text.bstrVal ? text.bstrVal : "", static_cast<int>(SysStringLen(text.bstrVal)));
    VariantClear(&text);
    return S_OK;
  }
};

// A C string argument points into the BSTR of the converted argument, which lives until the
// member returns; it goes out as a copy.
template <>
struct ValueCodec<const char*> {
  static HRESULT ToVariant(const char* value, VARTYPE type, VARIANT* out) {
    return TextToVariant(value, -1, type, out);
  }
  static HRESULT FromVariant(const VARIANT& value, const char*& out) {
    if (value.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    out = value.bstrVal ? value.bstrVal : "";
    return S_OK;
  }
};

// A VARIANT result is handed over as it is: the caller receives what the member owned.
template <>
struct ValueCodec<VARIANT> {
  static HRESULT ToVariant(VARIANT& value, VARTYPE type, VARIANT* out) {
    if (type == VT_VARIANT) {
      VariantClear(out);
      *out = value;
      VariantInit(&value);
      return S_OK;
    }
    const HRESULT hr = VariantChangeType(out, &value, 0, type);
    VariantClear(&value);
    return hr;
  }
};

}  // namespace plat
