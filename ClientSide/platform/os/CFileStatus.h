#pragma once
// What CFile::GetStatus reports about a file or folder. Plain data, owned by the caller.
#include <ctime>

#include "platform/core/Types.h"
#include "platform/os/PathLimits.h"

struct CFileStatus {
  time_t m_mtime = 0;                 // last modification, seconds since the epoch
  LONGLONG m_size = 0;                // bytes; 0 for a folder
  BYTE m_attribute = 0;               // CFile::Attribute bits
  char m_szFullName[_MAX_PATH] = {};  // the resolved absolute path
};
