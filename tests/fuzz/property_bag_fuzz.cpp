// The control's loader on a page of arbitrary parameters. The input is one parameter a line:
// its first byte picks the value's type (a text, a number of each width, a flag, empty, null,
// an interface or a type no automation value has), then NAME=VALUE. A fresh control loads the
// bag through IPersistPropertyBag, then every property is read back through IDispatch.
//
// The loader's promise: a value that does not convert resets every property and the loading
// goes on, so after the last such value each property holds its default, and every later one
// holds what the bag gives for its type (its default when the bag has no such name).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "control/CTivanoCtrl.h"
#include "control/TivanoGuids.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/MemoryPropertyBag.h"
#include "platform/com/ObjBase.h"
#include "platform/com/Persistence.h"

namespace {

struct Persisted {
  const char* name;
  VARTYPE type;
  CComVariant defaultValue;
};

// In the order the loader reads them.
const Persisted kPersisted[] = {
    {"ShowControlBar", VT_BOOL, CComVariant(true)},   {"AutoStart", VT_BOOL, CComVariant(true)},
    {"Repeat", VT_BOOL, CComVariant(false)},          {"FullScreen", VT_BOOL, CComVariant(false)},
    {"StretchVideo", VT_BOOL, CComVariant(false)},    {"EnableContextMenu", VT_BOOL, CComVariant(true)},
    {"Logo", VT_BSTR, CComVariant("")},               {"MediaURL", VT_BSTR, CComVariant("")},
    {"MediaName", VT_BSTR, CComVariant("")},          {"SelectionStart", VT_R8, CComVariant(0.0)},
    {"SelectionEnd", VT_R8, CComVariant(-1.0)},       {"EventStart", VT_R8, CComVariant(0.0)},
    {"EventDuration", VT_R8, CComVariant(-1.0)},      {"CompanyName", VT_BSTR, CComVariant("")},
    {"ShowErrorPopup", VT_BOOL, CComVariant(true)},   {"BackgroundColor", VT_BSTR, CComVariant("#000000")},
    {"AutoResize", VT_BOOL, CComVariant(false)},      {"AudioTrack", VT_I4, CComVariant(0L)},
    {"KaraokeTrack", VT_I4, CComVariant(0L)},         {"Volume", VT_I4, CComVariant(50L)},
};
// The properties that are not loaded still have to answer.
const char* const kNotPersisted[] = {"CodePage", "CursorType"};
// Types no automation value of this layer has: single, currency, date, error, the small
// integers, an array and a reference.
const VARTYPE kForeignTypes[] = {4, 6, 7, 10, 16, 17, 0x2008, 0x4003};

// A value of the type the line's first byte picks, from the text after the "=".
CComVariant ValueOf(uint8_t kind, const std::string& text) {
  CComVariant value;
  switch (kind % 11) {
    case 0: return CComVariant(text.c_str());
    case 1: return CComVariant(static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 0)));
    case 2: return CComVariant(static_cast<int16_t>(std::strtol(text.c_str(), nullptr, 0)));
    case 3: return CComVariant(std::strtod(text.c_str(), nullptr));
    case 4: return CComVariant(!text.empty() && (text[0] & 1));
    case 5: return value;
    case 6: value.vt = VT_NULL; return value;
    case 7:
      value.vt = VT_UNKNOWN;
      value.punkVal = nullptr;
      return value;
    case 8: {
      CComPtr<plat::MemoryPropertyBag> object = plat::MakeComObject<plat::MemoryPropertyBag>();
      value.vt = VT_UNKNOWN;
      value.punkVal = object.Detach()->GetUnknown();
      return value;
    }
    case 9:
      value.vt = VT_DISPATCH;
      value.pdispVal = nullptr;
      return value;
    default:
      value.vt = kForeignTypes[text.empty() ? 0 : static_cast<uint8_t>(text[0]) % std::size(kForeignTypes)];
      value.byref = nullptr;
      return value;
  }
}

// The bag's lines: "<kind>NAME=VALUE".
CComPtr<plat::MemoryPropertyBag> BagOf(std::string_view input) {
  CComPtr<plat::MemoryPropertyBag> bag = plat::MakeComObject<plat::MemoryPropertyBag>();
  while (!input.empty()) {
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.empty()) continue;
    const std::string_view param = line.substr(1);
    const size_t equals = std::min(param.find('='), param.size());
    const std::string name(param.substr(0, equals));
    const std::string text(param.substr(std::min(equals + 1, param.size())));
    CComVariant value = ValueOf(static_cast<uint8_t>(line[0]), text);
    // A type the bag cannot copy is refused by it, as a host's bag may refuse it.
    bag->Write(name.c_str(), &value);
  }
  return bag;
}

bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  switch (a.vt) {
    case VT_BOOL: return (a.boolVal != 0) == (b.boolVal != 0);
    case VT_I4: return a.lVal == b.lVal;
    case VT_I2: return a.iVal == b.iVal;
    case VT_R8: return a.dblVal == b.dblVal || (std::isnan(a.dblVal) && std::isnan(b.dblVal));
    case VT_BSTR: return std::strcmp(a.bstrVal ? a.bstrVal : "", b.bstrVal ? b.bstrVal : "") == 0;
    default: return false;
  }
}

HRESULT GetProperty(IDispatch* control, const char* name, CComVariant& value) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CComPtr<plat::MemoryPropertyBag> bag = BagOf(std::string_view(reinterpret_cast<const char*>(data), size));

  // What the bag gives each property: its value converted, or the default for a missing name;
  // `lastBad` is the last property whose value does not convert.
  CComVariant expected[std::size(kPersisted)];
  int lastBad = -1;
  for (size_t i = 0; i < std::size(kPersisted); ++i) {
    CComVariant read;
    read.vt = kPersisted[i].type;
    const HRESULT hr = bag->Read(kPersisted[i].name, &read, nullptr);
    if (SUCCEEDED(hr)) {
      expected[i] = read;
    } else {
      expected[i] = kPersisted[i].defaultValue;
      if (hr != E_INVALIDARG) lastBad = static_cast<int>(i);
    }
  }

  CComPtr<IDispatch> control;
  jovfuzz::Require(CoCreateInstance(CLSID_JOVPlayer1Ctrl, nullptr, CLSCTX_INPROC_SERVER, IID_DTivano,
                                    reinterpret_cast<void**>(&control)) == S_OK,
                   "the control cannot be created");
  CComPtr<IPersistPropertyBag> persist;
  jovfuzz::Require(control.QueryInterface(&persist) == S_OK, "the control cannot load a property bag");
  jovfuzz::Require(persist->Load(bag, nullptr) == S_OK, "the load failed");

  for (size_t i = 0; i < std::size(kPersisted); ++i) {
    CComVariant value;
    jovfuzz::Require(GetProperty(control, kPersisted[i].name, value) == S_OK, "a loaded property does not answer");
    const CComVariant& wanted = static_cast<int>(i) <= lastBad ? kPersisted[i].defaultValue : expected[i];
    jovfuzz::Require(SameValue(value, wanted), static_cast<int>(i) <= lastBad
                                                   ? "a property read before a bad value was not reset"
                                                   : "a property does not hold what the bag gave it");
  }
  for (const char* name : kNotPersisted) {
    CComVariant value;
    jovfuzz::Require(GetProperty(control, name, value) == S_OK, "a property that is not loaded does not answer");
  }
  return 0;
}
