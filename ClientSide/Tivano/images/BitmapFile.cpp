/*
 * Loads a BMP file into a global block without its file header and hands the block over only if
 * the DIB inside it is complete. The file is checked in steps, size and signature before any
 * allocation, then the contents once they are in memory.
 */
#include "images/BitmapFile.h"

#include "images/OwnedHandles.h"
#include "images/PackedDib.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/os/CFile.h"

namespace {

// Global blocks stop below 2 GB.
constexpr ULONGLONG kLargestFile = 0x7FFFFFFF;

}  // namespace

HGLOBAL ReadBitmapFile(LPCSTR pszPath) {
  CFile file;
  if (!pszPath || !file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
    return nullptr;
  const ULONGLONG size = file.GetLength();
  BITMAPFILEHEADER fileHeader{};
  if (size < sizeof fileHeader || size > kLargestFile ||
      file.Read(&fileHeader, sizeof fileHeader) != sizeof fileHeader ||
      fileHeader.bfType != kBmpFileType)
    return nullptr;

  // Sized for the whole file although 14 bytes fewer are read, so the block ends in 14 zero bytes.
  OwnedGlobal block(GlobalAlloc(GHND, size));
  if (!block) return nullptr;
  const UINT rest = static_cast<UINT>(size - sizeof fileHeader);
  auto* data = static_cast<BYTE*>(GlobalLock(block.get()));
  bool whole = data && file.Read(data, rest) == rest;
  bool fits = whole && ReadPackedDib(data, rest, DibHeaderRule::Fixed40).has_value();
  GlobalUnlock(block.get());
  // From here an early return frees the block through its owner; release below passes it to the
  // caller.
  if (!fits) return nullptr;
  return block.release();
}
