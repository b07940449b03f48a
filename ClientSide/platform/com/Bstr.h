#pragma once
// BSTR, the counted string of automation. Here it is UTF-8 like every string of the layer: the
// byte length sits in front of the text, which is NUL-terminated, so a BSTR passes wherever a
// C string does. A NULL BSTR is the empty string. Whoever allocated a BSTR frees it (or hands
// it on with the ownership); the functions may be called from any thread.
#include "platform/com/OleStr.h"
#include "platform/core/Types.h"

typedef OLECHAR* BSTR;

// A copy of the NUL-terminated text; NULL for a NULL text or when out of memory.
BSTR SysAllocString(const OLECHAR* text);
// length bytes of text (which may hold NULs), or length zero bytes when text is NULL.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* text, UINT length);
// Replaces *target with a copy of text, freeing the old one; FALSE (and *target kept) when out
// of memory.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
void SysFreeString(BSTR text);
// Bytes of the text without the terminating NUL; 0 for NULL.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
