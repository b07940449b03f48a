#pragma once
// Reserves the local file of one fetch: a new upper-case name in the temporary folder, ending in
// the caller's extension, created empty, exclusively and readable and writable by the owner only,
// so that nobody else can have put a file or a link of theirs at that name. The caller owns the
// file from then on. Safe from any thread.
#include "platform/core/CString.h"

// On success strPath holds the new file's path; on any failure it is left as it was.
void MakeTempFileName(CString& strPath, const char* pszExtension);
