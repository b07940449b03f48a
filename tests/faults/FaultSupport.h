#pragma once
// Small pieces the fault tests share: whole files, and DWORD settings under
// HKEY_CURRENT_USER\Software\JOV\JOVPlayer1 written and read by the test itself.
#include <string>

#include "platform/core/Types.h"

namespace faulttest {

// The whole content of a file, or "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// section: "Settings", "Player" ...; answers the Reg* error.
LONG SetSetting(const char* section, const char* name, DWORD value);
LONG GetSetting(const char* section, const char* name, DWORD* value);

}  // namespace faulttest
