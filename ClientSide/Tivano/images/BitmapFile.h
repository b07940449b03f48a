#pragma once
// A BMP file read into memory for the logo. Stateless; any thread.
#include "platform/core/GlobalMemory.h"
#include "platform/core/Types.h"

// A moveable, zeroed global block as large as the file, holding the file from its
// BITMAPINFOHEADER on (the 14-byte file header left out); the caller frees it with GlobalFree.
// Null when the file is missing, shorter than its header, does not start with "BM", or its
// header, full colour table and rows claim more bytes than the file holds (the logo's pixels are
// taken to start after a 40-byte header and a full table).
HGLOBAL ReadBitmapFile(LPCSTR pszPath);
