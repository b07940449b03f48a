#pragma once
// IDispatch: late-bound calls by member number (DISPID), with the names a script knows them by.
// Arguments travel in DISPPARAMS, last argument first as automation orders them. Type
// information is not asked through IDispatch here: a control hands out its type library through
// IProvideTypeLibrary (TypeLibrary.h). Which thread may call an object is up to its class.
#include "platform/com/Variant.h"

typedef LONG DISPID;
typedef DWORD LCID;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_ABOUTBOX = -552;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

struct DISPPARAMS {
  VARIANTARG* rgvarg;          // the arguments, last one first
  DISPID* rgdispidNamedArgs;   // DISPIDs of the first cNamedArgs entries of rgvarg
  UINT cArgs;
  UINT cNamedArgs;
};

// What a member that failed with DISP_E_EXCEPTION tells its caller. The caller frees the BSTRs.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  HRESULT scode;
};

inline constexpr IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IDispatch : IUnknown {
  // Case-insensitive. names[0] is the member, the others its parameters; an unknown name gets
  // DISPID_UNKNOWN in ids and the call answers DISP_E_UNKNOWNNAME.
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                  DISPID* ids) = 0;
  // flags is a DISPATCH_ combination; a property put passes its value as the one named argument
  // DISPID_PROPERTYPUT. result, exception and argError may be NULL. argError receives the
  // index (in rgvarg) of the argument that failed to convert.
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;

 protected:
  ~IDispatch() = default;
};

PLAT_DECLARE_INTERFACE(IDispatch, IID_IDispatch, IUnknown);
