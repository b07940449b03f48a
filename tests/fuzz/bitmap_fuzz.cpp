// A BMP file of arbitrary bytes: ReadBitmapFile, then the block to a screen bitmap with
// DibToBitmap, then ScaleBitmap to a small size the last two bytes pick.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "images/BitmapFile.h"
#include "images/DibUtilities.h"
#include "platform/gdi/WinGdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const WORD width = static_cast<WORD>(data[size - 2] % 48);
  const WORD height = static_cast<WORD>(data[size - 1] % 48);
  std::string path = jovfuzz::WriteInputFile("logo.bmp", data, size - 2);

  HGLOBAL block = ReadBitmapFile(path.c_str());
  if (!block) return 0;
  jovfuzz::Require(GlobalSize(block) + 14 >= size - 2, "the block cannot hold the file's DIB");
  const auto* dib = static_cast<const BYTE*>(GlobalLock(block));
  HBITMAP bitmap = DibToBitmap(dib, GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  if (!bitmap) return 0;
  HBITMAP scaled = ScaleBitmap(bitmap, width, height);
  if (scaled) DeleteObject(scaled);
  DeleteObject(bitmap);
  return 0;
}
