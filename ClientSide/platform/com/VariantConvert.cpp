/*
 * Conversion happens in two stages, so that a failure cannot disturb the target: Convert builds a
 * separate result from the source, and VariantChangeType then swaps it in. Convert picks a helper
 * by the wanted type. The integer and boolean helpers share NumberOf, which reads text through
 * ParseNumber, while text results come from TextOf. The helpers keep no state between calls and
 * report failure through an HRESULT or an empty optional.
 */
#include "platform/com/VariantConvert.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/AutomationErrors.h"
#include "platform/core/CaseFold.h"

namespace {

// A value on its way between types, before it is written to the target.
struct Converted {
  HRESULT hr = S_OK;
  // Meaningful only when hr succeeded. Nothing releases it automatically: whoever holds it must
  // clear it or hand its BSTR or reference on.
  VARIANT value{};
};

std::string_view Trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// "&H" followed by hex digits, as automation writes hex literals.
std::optional<double> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // Every character must be used, so "&H1G" is rejected, as are digits worth more than 32 bits.
  // "&HFFFF" gives 65535, not -1, and therefore overflows a VT_I2.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Hex literals are 32-bit patterns: &HFFFFFFFF is -1.
  return static_cast<double>(static_cast<int32_t>(value));
}

std::optional<double> ParseNumber(std::string_view text) {
  text = Trimmed(text);
  // Tested before the sign is taken off, so "-&H10" is no number.
  if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) return ParseHex(text.substr(2));
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    // from_chars accepts no leading plus, so the sign is removed here and applied at the end: "
    // -1.5e2 " is parsed as 150 and returned as -150. A second sign fails the next test.
    text.remove_prefix(1);
  }
  // from_chars would take "inf" and "nan", which are no numbers to automation.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

// The number a value stands for, for the numeric and boolean targets.
HRESULT NumberOf(const VARIANT& source, double& number) {
  switch (source.vt) {
    case VT_EMPTY: number = 0; return S_OK;
    case VT_I2: number = source.iVal; return S_OK;
    case VT_I4: number = source.lVal; return S_OK;
    case VT_R8: number = source.dblVal; return S_OK;
    // Any non-zero boolVal counts as -1, even one stored as 1.
    case VT_BOOL: number = source.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: {
      const std::optional<double> parsed = ParseNumber(source.bstrVal ? source.bstrVal : "");
      if (!parsed) return DISP_E_TYPEMISMATCH;
      number = *parsed;
      return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT IntegerOf(const VARIANT& source, double low, double high, double& rounded) {
  double number = 0;
  const HRESULT hr = NumberOf(source, number);
  if (FAILED(hr)) return hr;
  // NaN compares false with both bounds below and would otherwise slip through to the cast.
  if (!std::isfinite(number)) return DISP_E_OVERFLOW;
  // Halves go to the even neighbour: 2.5 is 2, 3.5 is 4.
  rounded = std::nearbyint(number);
  // The range is checked after rounding: for VT_I2, 32767.4 becomes 32767 and fits, while 32767.5
  // goes to 32768 and overflows.
  if (rounded < low || rounded > high) return DISP_E_OVERFLOW;
  return S_OK;
}

HRESULT BooleanOf(const VARIANT& source, bool& result) {
  if (source.vt == VT_BSTR) {
    const std::string_view text = Trimmed(source.bstrVal ? source.bstrVal : "");
    if (plat::EqualsIgnoringCase(text, "true")) {
      result = true;
      return S_OK;
    }
    if (plat::EqualsIgnoringCase(text, "false")) {
      result = false;
      return S_OK;
    }
  }
  // Text that is neither word must parse as a number, so "0" is false and "abc" a type mismatch.
  // Nothing is rounded here: 0.4 is true.
  double number = 0;
  const HRESULT hr = NumberOf(source, number);
  if (SUCCEEDED(hr)) result = number != 0;
  return hr;
}

HRESULT TextOf(const VARIANT& source, USHORT flags, std::string& text) {
  switch (source.vt) {
    case VT_EMPTY: text.clear(); return S_OK;
    case VT_I2: text = std::to_string(source.iVal); return S_OK;
    case VT_I4: text = std::to_string(source.lVal); return S_OK;
    case VT_R8: {
      // Fifteen significant digits, the precision automation writes doubles with.
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.15G", source.dblVal);
      text = buffer;
      return S_OK;
    }
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL) {
        text = source.boolVal ? "True" : "False";
      } else {
        text = source.boolVal ? "-1" : "0";
      }
      return S_OK;
    // The length comes from the BSTR itself, so embedded NULs are kept.
    case VT_BSTR: text.assign(source.bstrVal ? source.bstrVal : "", SysStringLen(source.bstrVal)); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

Converted Convert(const VARIANT& source, USHORT flags, VARTYPE type) {
  Converted out;
  VariantInit(&out.value);
  out.value.vt = type;
  double number = 0;
  switch (type) {
    case VT_EMPTY: return out;
    case VT_NULL:
      if (source.vt != VT_NULL) out.hr = DISP_E_TYPEMISMATCH;
      return out;
    // A number that does not fit is never cast: converting it would be undefined, not just wrong.
    case VT_I2:
      out.hr = IntegerOf(source, -32768.0, 32767.0, number);
      if (SUCCEEDED(out.hr)) out.value.iVal = static_cast<SHORT>(number);
      return out;
    case VT_I4:
      // Both limits of a 32-bit integer are exact as doubles, so the comparison loses nothing.
      out.hr = IntegerOf(source, -2147483648.0, 2147483647.0, number);
      if (SUCCEEDED(out.hr)) out.value.lVal = static_cast<LONG>(number);
      return out;
    case VT_R8:
      out.hr = NumberOf(source, number);
      out.value.dblVal = number;
      return out;
    case VT_BOOL: {
      bool result = false;
      out.hr = BooleanOf(source, result);
      out.value.boolVal = result ? VARIANT_TRUE : VARIANT_FALSE;
      return out;
    }
    case VT_BSTR: {
      std::string text;
      out.hr = TextOf(source, flags, text);
      if (FAILED(out.hr)) return out;
      out.value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      if (!out.value.bstrVal) out.hr = E_OUTOFMEMORY;
      return out;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // One interface type is not turned into the other, since no QueryInterface is made.
      if (source.vt != type) {
        out.hr = DISP_E_TYPEMISMATCH;
        return out;
      }
      out.value.punkVal = source.punkVal;
      // The result holds its own reference, so the object survives when clearing the target
      // releases the source's, as happens when both are the same VARIANT.
      if (out.value.punkVal) out.value.punkVal->AddRef();
      return out;
    default: out.hr = DISP_E_BADVARTYPE; return out;
  }
}

}  // namespace

HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE type) {
  if (!target || !source) return E_INVALIDARG;
  // VT_VARIANT is only a declared type, which Convert would refuse with DISP_E_BADVARTYPE.
  if (type == VT_VARIANT) return VariantCopy(target, source);
  Converted converted = Convert(*source, flags, type);
  if (FAILED(converted.hr)) {
    VariantClear(&converted.value);
    return converted.hr;
  }
  // Only now is the target touched, so target == source works and a failure keeps it.
  const HRESULT cleared = VariantClear(target);
  // A target of unknown type cannot be cleared and stays as it was, so the finished result has to
  // be released here.
  if (FAILED(cleared)) {
    VariantClear(&converted.value);
    return cleared;
  }
  *target = converted.value;
  // The plain struct copy moved ownership to the target; clearing converted as well would release
  // the same BSTR or reference twice.
  return S_OK;
}
