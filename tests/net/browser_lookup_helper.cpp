// A fresh process for one default-browser lookup of the desktop tests: GIO reads the desktop's
// associations once per process and notices later changes only when its file monitors have
// spoken, so each lookup after a test changed the desktop runs here.
//   find FILE [DIR]   FindExecutableA's code and program, one per line
//   browser           CDownloadFile::GetDefaultBrowser
//   discover          CDownloadFile::DiscoverProxy's result, host and port, one per line
#include <cstdint>
#include <cstdio>
#include <string>

#include "net/CDownloadFile.h"
#include "platform/os/FindExecutable.h"
#include "platform/os/PathLimits.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "find" && (argc == 3 || argc == 4)) {
    char program[MAX_PATH] = "stale";
    const HINSTANCE code = FindExecutableA(argv[2], argc == 4 ? argv[3] : nullptr, program);
    std::printf("%ld\n%s", static_cast<long>(reinterpret_cast<intptr_t>(code)), program);
    return 0;
  }
  if (command == "browser" && argc == 2) {
    std::fputs(CDownloadFile::GetDefaultBrowser().str().c_str(), stdout);
    return 0;
  }
  if (command == "discover" && argc == 2) {
    CString host("keep");
    CString port("keep");
    const BOOL result = CDownloadFile::DiscoverProxy(host, port);
    std::printf("%d\n%s\n%s", result ? 1 : 0, host.str().c_str(), port.str().c_str());
    return 0;
  }
  std::fputs("usage: browser_lookup_helper find FILE [DIR] | browser | discover\n", stderr);
  return 2;
}
