#pragma once
// VARIANT, the tagged value of automation, with the types the layer's controls use: empty, null,
// 16- and 32-bit integers, doubles, booleans, BSTRs and interface pointers. A VARIANT owns its
// BSTR or interface reference; VariantClear gives it back. Values are used by one thread at a
// time; the functions themselves may be called from any thread.
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

struct IDispatch;

typedef uint16_t VARTYPE;
typedef int16_t SHORT;
typedef int16_t VARIANT_BOOL;
typedef double DOUBLE;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_BOOL = 11;
// Declared types only: a parameter or result that takes a VARIANT as it comes.
constexpr VARTYPE VT_VARIANT = 12;
constexpr VARTYPE VT_UNKNOWN = 13;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    SHORT iVal;
    LONG lVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    // A raw value field: an empty VARIANT may carry an address for a caller in the same process.
    void* byref;
  };
};
typedef VARIANT VARIANTARG;

// Makes it VT_EMPTY without looking at what it held.
void VariantInit(VARIANT* value);
// Frees what it owns (BSTR, interface reference) and makes it VT_EMPTY. E_INVALIDARG for NULL,
// DISP_E_BADVARTYPE for a type the layer does not know (left unchanged).
HRESULT VariantClear(VARIANT* value);
// Clears target, then makes it an owning copy of source (a new BSTR, an added reference).
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);

// The accessors of the platform's headers, as functions.
inline VARTYPE& V_VT(VARIANT* v) { return v->vt; }
inline VARTYPE V_VT(const VARIANT* v) { return v->vt; }
inline LONG& V_I4(VARIANT* v) { return v->lVal; }
inline SHORT& V_I2(VARIANT* v) { return v->iVal; }
inline DOUBLE& V_R8(VARIANT* v) { return v->dblVal; }
inline VARIANT_BOOL& V_BOOL(VARIANT* v) { return v->boolVal; }
inline BSTR& V_BSTR(VARIANT* v) { return v->bstrVal; }
