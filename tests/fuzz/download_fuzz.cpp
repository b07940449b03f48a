// The response side of CDownloadFile::Download: a loopback server answers each fetch with the
// input (after its first byte, which picks the size of the pieces the answer is sent in). The
// fetcher's pauses run on the manual clock, so an input costs no real waiting.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ReplayServer.h"
#include "net/CDownloadFile.h"
#include "net/CRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/ManualClock.h"

namespace {

// A peer that goes silent ends the fetch soon instead of after the default half minute.
void SetShortReceiveTimeout() {
  CRegistry registry(HKEY_CURRENT_USER);
  DWORD timeoutMs = 2000;
  jovfuzz::Require(registry.Create(HKEY_CURRENT_USER, "Software\\JOV\\JOVPlayer1\\Settings", 0) &&
                       registry.WriteDWORD("ReceiveTimeoutMs", &timeoutMs),
                   "cannot write the time-out setting");
}

struct Fixture {
  Fixture() {
    SetShortReceiveTimeout();
    // Direct, whatever the browser of the machine is set to.
    fetcher.SetProxy("", 0);
  }
  plat::ScopedManualClock clock;
  jovfuzz::ReplayServer server;
  CDownloadFile fetcher;
  std::string url = plat::FormatText("http://127.0.0.1:%d/clip.bin", server.Port());
  std::string localPath = jovfuzz::SandboxPath("download.bin");
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  const size_t pieceSize = data[0] < 128 ? data[0] : static_cast<size_t>(data[0] - 127) * 512;
  std::string answer(reinterpret_cast<const char*>(data + 1), size - 1);
  fixture.server.SetAnswer(answer, pieceSize);

  BOOL stored = fixture.fetcher.Download(fixture.url.c_str(), fixture.localPath.c_str(), FALSE);
  struct stat status {};
  const bool present = lstat(fixture.localPath.c_str(), &status) == 0;
  if (!stored) {
    jovfuzz::Require(!present, "a failed fetch left a file behind");
    return 0;
  }
  jovfuzz::Require(present && S_ISREG(status.st_mode), "a fetch said stored but left no file");
  jovfuzz::Require(static_cast<size_t>(status.st_size) < answer.size(),
                   "the stored body is longer than what came after the header");
  unlink(fixture.localPath.c_str());
  return 0;
}
