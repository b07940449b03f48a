// ParseURL on arbitrary text, with and without the default port.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "net/CDownloadFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CDownloadFile fetcher;
  if (size == 0) return 0;
  const BOOL defaultPort = data[0] & 1;
  CString url(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  CString scheme, host, object, query;
  WORD port = 0;
  const BOOL parsed = fetcher.ParseURL(url, scheme, host, port, object, query, defaultPort);
  // The parts may overlap (a question mark before the first slash lands in the host and the
  // query both), but none can be longer than the URL.
  for (const CString* part : {&scheme, &host, &object, &query})
    jovfuzz::Require(part->GetLength() <= url.GetLength(), "a part is longer than the URL");
  CString slashes = url;
  slashes.Replace('/', '\\');
  const bool local = slashes.Find(":\\\\") < 0;
  jovfuzz::Require(!parsed || local || (!host.IsEmpty() && !object.IsEmpty()),
                   "a URL without a host or an object parsed");
  return 0;
}
