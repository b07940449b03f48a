#pragma once
// Deleting files and making folders, by paths of the system's (resolved through Paths.h).
// Safe from any thread.
#include "platform/core/Types.h"


// Removes a file (or a link, not what it points to); a folder is not a file and is refused.
BOOL DeleteFileA(LPCSTR path);

// Makes one folder; fails when anything of that name (in any case) exists already or the folder
// above it does not. The security attributes are not used: the folder gets the usual permissions.
BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES securityAttributes);
