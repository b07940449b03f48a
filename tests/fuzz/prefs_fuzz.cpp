// A preferences file of arbitrary bytes: read line by line with CFileEx::ReadLine at a buffer size
// the first byte picks (2 or more: a one-byte buffer holds only the NUL and never moves on), then
// searched with ReadPrefValue for a key the second byte picks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "net/CDownloadFile.h"
#include "net/CFileEx.h"

namespace {

const char* const kKeys[] = {"network.proxy.http", "network.proxy.http_port", "network.proxy.type",
                             "\"", ",", ");", "user_pref"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int bufferSize = 2 + data[0] % 70;
  const char* key = kKeys[data[1] % (sizeof kKeys / sizeof kKeys[0])];
  std::string path = jovfuzz::WriteInputFile("prefs.js", data + 2, size - 2);

  CFileEx file;
  jovfuzz::Require(file.Open(path.c_str(), CFileEx::modeOpenExisting), "the file does not open");
  // Exactly as large as asked, so a write past the end reaches the sanitizer's red zone.
  std::vector<char> line(static_cast<size_t>(bufferSize));
  char* buffer = line.data();
  for (size_t lines = 0;; ++lines) {
    jovfuzz::Require(lines <= size, "ReadLine gives more lines than the file has bytes");
    int stored = file.ReadLine(buffer, bufferSize);
    jovfuzz::Require(stored >= 1 && stored <= bufferSize, "ReadLine's count is out of range");
    jovfuzz::Require(std::strlen(buffer) < static_cast<size_t>(bufferSize),
                     "ReadLine left the line without its NUL");
    if (file.IsEOF()) break;
  }
  file.Close();

  CString value("untouched");
  CDownloadFile::ReadPrefValue(CString(path.c_str()), CString(key), value);
  return 0;
}
