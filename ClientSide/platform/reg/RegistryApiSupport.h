#pragma once
// What the Reg* functions share: turning an HKEY into the key it names and handing names and
// times back in the platform's buffer conventions. Safe from any thread.
#include <string>
#include <string_view>

#include "platform/reg/KeyRows.h"
#include "platform/reg/WinReg.h"

namespace plat {

// The key behind a predefined root or an open handle; ERROR_INVALID_HANDLE for anything else.
// HKEY_CLASSES_ROOT is HKEY_CURRENT_USER\Software\Classes, created when first needed.
LONG ResolveKeyHandle(HKEY handle, KeyId* key);

// A subkey path or value name as the API passes it: null means "".
inline std::string_view NameArgument(LPCSTR name) {
  return name ? std::string_view(name) : std::string_view();
}

// Copies name with its NUL into a buffer of *length chars. On success *length is the name's
// length without the NUL; a buffer too small gets ERROR_MORE_DATA and is left as it was.
LONG CopyNameOut(const std::string& name, LPSTR buffer, LPDWORD length);

// Keys carry no class names here: answers the empty class where one was asked for.
void StoreEmptyClass(LPSTR buffer, LPDWORD length);

void StoreFileTime(int64_t written, PFILETIME out);

}  // namespace plat
