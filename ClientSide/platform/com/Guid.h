#pragma once
// The 128-bit identifiers of COM (interfaces, classes, type libraries) and their registry text
// form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}". GUIDs are plain values, defined in headers as
// inline constexpr constants; every function here is pure and may be called from any thread.
#include <string>
#include <string_view>

#include "platform/com/OleStr.h"
#include "platform/core/Types.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];

  friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
static_assert(sizeof(GUID) == 16, "GUID must keep the platform's 16-byte layout");

typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

constexpr BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
constexpr BOOL IsEqualIID(REFIID a, REFIID b) { return a == b; }
constexpr BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

inline constexpr GUID GUID_NULL = {};
inline constexpr IID IID_NULL = {};
inline constexpr CLSID CLSID_NULL = {};

// Parses the registry form with its braces; hex digits of either case. A NULL string is
// CLSID_NULL (S_OK); any other form is CO_E_CLASSSTRING, a NULL clsid E_INVALIDARG. *clsid is
// left as it was when the call fails.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
// The same for interface identifiers, which the platform refuses with E_INVALIDARG.
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Writes the registry form in upper-case hex; returns the characters written including the NUL
// (39), or 0 when buffer is NULL or cchMax too small, leaving the buffer untouched.
int StringFromGUID2A(REFGUID guid, char* buffer, int cchMax);

namespace plat {

// Characters of the registry form, without the terminating NUL.
inline constexpr int kGuidTextLength = 38;

std::string GuidToString(const GUID& guid);
// True and guid set when text is exactly the registry form; false and guid unchanged otherwise.
bool ParseGuid(std::string_view text, GUID& guid);

}  // namespace plat
