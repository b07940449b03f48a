// A fresh process for one default-browser lookup of the desktop tests: GIO reads the desktop's
// associations once per process and notices later changes only when its file monitors have
// spoken, so each lookup after a test changed the desktop runs here.
//   find FILE [DIR]   FindExecutableA's code and program, one per line
//   browser           CDownloadFile::GetDefaultBrowser
//   discover          CDownloadFile::DiscoverProxy's result, host and port, one per line
//   switch LIST ID    proxy discovery's browser, then again once the mimeapps.list at LIST names
//                     ID for text/html instead (or "unchanged" after 10 s), one per line
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "net/BrowserChoiceCache.h"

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
  if (command == "switch" && argc == 4) {
    const CString first = BrowserChoiceCache::Instance().DefaultBrowser();
    std::printf("%s\n", first.str().c_str());
    std::ofstream(argv[2], std::ios::trunc) << "[Default Applications]\ntext/html=" << argv[3] << "\n";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      const CString now = BrowserChoiceCache::Instance().DefaultBrowser();
      if (now != first) {
        std::fputs(now.str().c_str(), stdout);
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fputs("unchanged", stdout);
    return 0;
  }
  std::fputs("usage: browser_lookup_helper find FILE [DIR] | browser | discover | switch LIST ID\n",
             stderr);
  return 2;
}
