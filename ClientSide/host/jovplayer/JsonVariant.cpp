/*
 * Maps automation values to JSON and back by switching on the type each side holds, with text as
 * the fallback for variants that have no JSON form.
 */
#include "host/jovplayer/JsonVariant.h"

#include "platform/com/VariantConvert.h"

namespace jovplayer {

nlohmann::json VariantToJson(const VARIANT& value) {
  switch (value.vt) {
    case VT_I2:
      return value.iVal;
    case VT_I4:
      return value.lVal;
    case VT_R8:
      return value.dblVal;
    case VT_BOOL:
      return value.boolVal != VARIANT_FALSE;
    case VT_BSTR:
      // The length comes from the string's byte count and not from a terminator, so embedded nulls
      // survive.
      return value.bstrVal ? std::string(value.bstrVal, SysStringByteLen(value.bstrVal)) : std::string();
    case VT_EMPTY:
    case VT_NULL:
      return nullptr;
    default: {
      // Interfaces and anything else a host cannot hold as JSON are shown as their text, when
      // automation has one.
      CComVariant text;
      // The recursion is one level deep, because the converted value is a VT_BSTR.
      if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR))) return VariantToJson(text);
      return nullptr;
    }
  }
}

BOOL JsonToVariant(const nlohmann::json& value, CComVariant& out) {
  if (value.is_null()) {
    out = CComVariant();
  } else if (value.is_boolean()) {
    out = CComVariant(value.get<bool>());
  } else if (value.is_number_integer()) {
    const int64_t number = value.get<int64_t>();
    // Automation's integer here has 32 bits: 2147483647 stays an integer and 2147483648 becomes a
    // double.
    if (number >= INT32_MIN && number <= INT32_MAX)
      out = CComVariant(static_cast<int32_t>(number));
    else
      out = CComVariant(static_cast<double>(number));
  } else if (value.is_number()) {
    out = CComVariant(value.get<double>());
  } else if (value.is_string()) {
    out = CComVariant(value.get_ref<const std::string&>().c_str());
  } else {
    // The caller's variant is left as it was.
    return FALSE;
  }
  return TRUE;
}

}  // namespace jovplayer
