/*
 * Carries typed property values through a single virtual call, ExchangeProp, which does the actual
 * loading or storing on VARIANTs. The PX_ functions pick a VARTYPE and forward to ExchangeAs,
 * which converts before the call and, on a load, back again after it. ExchangeVersion sends the
 * version through PX_Long like an ordinary property and leaves it in m_dwVersion in both
 * directions.
 */
#include "platform/com/CPropExchange.h"

#include "platform/com/ComVariant.h"
#include "platform/com/DispatchValues.h"

namespace {

constexpr const char* kVersionName = "_Version";

// Loading fills `value` from what was stored, saving stores it; the default travels along so
// the exchange can give it to a missing or unreadable property.
template <typename T>
BOOL ExchangeAs(CPropExchange* exchange, LPCSTR name, T& value, const T& defaultValue, VARTYPE type) {
  if (!exchange || !name) return FALSE;
  CComVariant current;
  CComVariant fallback;
  // On a load the exchange starts from the default, so the caller's value is not read and may hold
  // anything.
  if (FAILED(plat::ValueCodec<T>::ToVariant(exchange->IsLoading() ? defaultValue : value, type, &current)) ||
      FAILED(plat::ValueCodec<T>::ToVariant(defaultValue, type, &fallback))) {
    return FALSE;
  }
  const BOOL exchanged = exchange->ExchangeProp(name, current, fallback);
  // This runs even if ExchangeProp answered FALSE, so value still receives whatever is in current,
  // while the FALSE is passed on below.
  if (exchange->IsLoading() && FAILED(plat::ValueCodec<T>::FromVariant(current, value))) {
    value = defaultValue;
    return FALSE;
  }
  return exchanged;
}

}  // namespace

BOOL CPropExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert) {
  if (!m_bLoading) {
    LONG stored = static_cast<LONG>(version);
    m_dwVersion = version;
    return PX_Long(this, kVersionName, stored, static_cast<LONG>(defaultVersion));
  }
  LONG loaded = static_cast<LONG>(defaultVersion);
  const BOOL read = PX_Long(this, kVersionName, loaded, static_cast<LONG>(defaultVersion));
  // With a default of 3 and convert FALSE, a stored 2 gives version 2 and the answer FALSE; with
  // convert TRUE the answer is TRUE.
  version = read ? static_cast<DWORD>(loaded) : defaultVersion;
  m_dwVersion = version;
  // State of another version is usable only when the control converts it.
  return convert || (read && version == defaultVersion);
}

BOOL PX_Bool(CPropExchange* exchange, LPCSTR name, BOOL& value, BOOL defaultValue) {
  return ExchangeAs<BOOL>(exchange, name, value, defaultValue, VT_BOOL);
}

BOOL PX_Short(CPropExchange* exchange, LPCSTR name, short& value, short defaultValue) {
  return ExchangeAs<short>(exchange, name, value, defaultValue, VT_I2);
}

BOOL PX_Long(CPropExchange* exchange, LPCSTR name, LONG& value, LONG defaultValue) {
  return ExchangeAs<LONG>(exchange, name, value, defaultValue, VT_I4);
}

// LONG and long are distinct types here and a reference binds to just one of them, hence two
// overloads with the same VT_I4.
BOOL PX_Long(CPropExchange* exchange, LPCSTR name, long& value, long defaultValue) {
  return ExchangeAs<long>(exchange, name, value, defaultValue, VT_I4);
}

BOOL PX_Double(CPropExchange* exchange, LPCSTR name, double& value, double defaultValue) {
  return ExchangeAs<double>(exchange, name, value, defaultValue, VT_R8);
}

BOOL PX_String(CPropExchange* exchange, LPCSTR name, CString& value, const CString& defaultValue) {
  return ExchangeAs<CString>(exchange, name, value, defaultValue, VT_BSTR);
}
