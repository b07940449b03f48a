// GetHeaderValue and GetParamValue: the first byte says how many of the next bytes make the key,
// the rest is the text searched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "net/CDownloadFile.h"
#include "player/Locators.h"

// Runs both lookups on the same key and text, checks the first result against the text, then
// requires the second to agree with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  // Capped at the bytes that remain: with size 10 and a first byte of 37, the key takes 5 bytes
  // and the text the last 4. Either may be empty.
  size_t keyLength = std::min<size_t>(data[0] % 32, size - 1);
  CString key(bytes + 1, static_cast<int>(keyLength));
  CString text(bytes + 1 + keyLength, static_cast<int>(size - 1 - keyLength));

  CString header("untouched");
  BOOL found = CDownloadFile::GetHeaderValue(key, text, header);
  if (found) {
    jovfuzz::Require(text.Find(key) >= 0, "a value was found for a key the text lacks");
    jovfuzz::Require(header.IsEmpty() || text.Find(header) >= 0, "the value is not in the text");
    for (int i = 0; i < header.GetLength(); ++i)
      jovfuzz::Require(header[i] != '\0' && !std::strchr(",&/", header[i]),
                       "the value holds a character that ends it");
  }
  CString param("untouched");
  BOOL paramFound = GetParamValue(key, text, param);
  // The values are compared only when both lookups succeed; after a shared failure their contents
  // do not matter.
  jovfuzz::Require(paramFound == found && (!found || param == header),
                   "the locator rule and the header rule disagree");
  return 0;
}
