// CString::LoadString lives with the resource service it reads from, not with the string class.
#include "platform/core/CString.h"
#include "platform/ui/Resources.h"

BOOL CString::LoadString(UINT id) { return plat::LoadResourceString(id, *this); }
