#pragma once
// CPropExchange: one pass of a control's DoPropExchange, loading its properties (from a property
// bag, a stream, or the defaults for a reset) or saving them. The PX_ functions exchange one
// property each. A value that is present but does not convert to the property's type is no
// exception here: the PX_ function gives the property its default and answers FALSE, and the
// control's loader reacts to that where the class library would catch. An exchange lives for one
// DoPropExchange call on the control's thread.
#include "platform/com/Variant.h"
#include "platform/core/CString.h"

class CPropExchange {
 public:
  virtual ~CPropExchange() = default;
  CPropExchange(const CPropExchange&) = delete;
  CPropExchange& operator=(const CPropExchange&) = delete;

  BOOL IsLoading() const { return m_bLoading; }
  // The version the loaded state was written with (after ExchangeVersion), else the control's.
  DWORD GetVersion() const { return m_dwVersion; }
  // Exchanges the persistence version under "_Version": loading reads it (the default when it
  // is missing, or when convert is TRUE and it cannot be read), saving writes `version`.
  virtual BOOL ExchangeVersion(DWORD& version, DWORD defaultVersion, BOOL convert);

  // One property: on a load, value comes in as the default (of the property's type) and goes
  // out as what was stored, converted to that type; on a save it is written. FALSE when a stored
  // value does not convert (value then holds the default) or the store fails.
  virtual BOOL ExchangeProp(LPCSTR name, VARIANT& value, const VARIANT& defaultValue) = 0;

 protected:
  explicit CPropExchange(BOOL loading) : m_bLoading(loading) {}

  BOOL m_bLoading;
  DWORD m_dwVersion = 0;
};

// Each exchanges one property under `name`; on a load a missing property gets the default.
// FALSE when the stored value does not convert: the property then holds its default.
BOOL PX_Bool(CPropExchange* exchange, LPCSTR name, BOOL& value, BOOL defaultValue);
BOOL PX_Short(CPropExchange* exchange, LPCSTR name, short& value, short defaultValue);
BOOL PX_Long(CPropExchange* exchange, LPCSTR name, LONG& value, LONG defaultValue);
BOOL PX_Long(CPropExchange* exchange, LPCSTR name, long& value, long defaultValue);
BOOL PX_Double(CPropExchange* exchange, LPCSTR name, double& value, double defaultValue);
BOOL PX_String(CPropExchange* exchange, LPCSTR name, CString& value, const CString& defaultValue);
