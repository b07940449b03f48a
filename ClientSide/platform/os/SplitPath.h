#pragma once
// The C runtime's _splitpath, the one implementation for every caller: splits a path into drive
// ("C:"), folder (with its trailing separator; '\' and '/' both count), file name and extension
// (from the last dot of the last component, dot included). A null output is skipped; each part
// is truncated to its buffer size (_MAX_DRIVE, _MAX_DIR, _MAX_FNAME, _MAX_EXT) and always ends in
// a NUL. A null path gives empty parts. Pure text work, safe from any thread.
#include "platform/os/PathLimits.h"

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
