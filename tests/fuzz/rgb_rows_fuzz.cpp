// DibToRgbRows on an arbitrary packed DIB. The target rows are sized from the header's own width
// (each its own allocation, so a write past a row is seen), and the row count is the header's
// height, capped so the rows stay within a few megabytes. A DIB wider than the cap could be
// cannot fit in an input of the lengths the fuzzer is run with, so it must be refused.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "images/RgbRows.h"

namespace {

constexpr size_t kMaxRowsBytes = 16u << 20;
constexpr int32_t kMaxRows = 256;

int32_t HeaderField(const uint8_t* data, size_t size, size_t offset) {
  int32_t value = 0;
  if (size >= offset + 4) std::memcpy(&value, data + offset, 4);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int32_t width = HeaderField(data, size, 4);
  const int32_t height = HeaderField(data, size, 8);
  const size_t wantedBytes = width > 0 ? static_cast<size_t>(width) * 3 : 0;
  const bool sized = wantedBytes > 0 && wantedBytes <= kMaxRowsBytes && height != 0 &&
                     height != INT32_MIN;
  const size_t rowBytes = sized ? wantedBytes : 1;
  const auto fitting = static_cast<int32_t>(kMaxRowsBytes / rowBytes);
  const UINT rowCount =
      sized ? static_cast<UINT>(std::min({std::abs(height), kMaxRows, fitting})) : 1;
  std::vector<std::unique_ptr<BYTE[]>> rows(rowCount);
  std::vector<BYTE*> pointers(rowCount);
  for (UINT i = 0; i < rowCount; ++i) {
    rows[i] = std::make_unique<BYTE[]>(rowBytes);
    pointers[i] = rows[i].get();
  }
  CString error;
  BOOL converted = DibToRgbRows(data, size, rowCount, pointers.data(), &error);
  jovfuzz::Require(converted ? error.IsEmpty() : !error.IsEmpty(), "FALSE without a reason");
  jovfuzz::Require(!converted || sized, "a DIB without a usable size was converted");
  return 0;
}
