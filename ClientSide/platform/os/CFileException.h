#pragma once
// Why a CFile::Open failed, filled in when the caller passes one. The class library throws these;
// here nothing is thrown, the object is only an out-parameter. Plain data, owned by the caller.
#include "platform/core/CString.h"
#include "platform/core/Types.h"

struct CFileException {
  enum Cause {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,  // bad open flags, or the CFile is open already
  };

  int m_cause = none;
  // The errno behind the cause, 0 when the failure did not come from a system call.
  LONG m_lOsError = 0;
  CString m_strFileName;
};
