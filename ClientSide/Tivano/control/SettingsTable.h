#pragma once
// Every setting the product reads from HKEY_CURRENT_USER\<kProductKey>\Settings, with its type,
// its default and what reads it. The values are read through the platform's one reader
// (platform/reg/ProductSettings.h) by the code named in each row; this table is what `jovreg
// settings` lists. Constant data: any thread.
#include <span>

#include "platform/core/Types.h"

// The product's key below HKEY_CURRENT_USER; the module gives it to the platform as it loads.
inline constexpr const char* kProductKey = "Software\\JOV\\JOVPlayer1";

struct KnownSetting {
  const char* name;
  DWORD type;               // REG_DWORD or REG_SZ
  DWORD number;             // the default of a REG_DWORD
  const char* text;         // the default of a REG_SZ
  const char* readBy;       // who reads it, and when
};

std::span<const KnownSetting> KnownSettings();
