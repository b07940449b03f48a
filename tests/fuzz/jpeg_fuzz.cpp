// A JPEG file of arbitrary bytes through ReadJpegFile.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "images/JpegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = jovfuzz::WriteInputFile("logo.jpg", data, size);
  UINT width = 7;
  UINT height = 7;
  std::unique_ptr<BYTE[]> pixels(ReadJpegFile(path.c_str(), &width, &height));
  jovfuzz::Require(pixels ? width > 0 && height > 0 : width == 0 && height == 0,
                   "the size does not match the result");
  if (pixels) {
    // Every byte of the promised buffer must be there (ASan sees a short one).
    volatile BYTE last = pixels[static_cast<size_t>(width) * height * 3 - 1];
    (void)last;
  }
  return 0;
}
