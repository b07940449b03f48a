#include "FuzzSupport.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "support/TestSandbox.h"

namespace {

constexpr const char* kCallerDirVariable = "JOV_FUZZ_CALLER_DIR";

// Inside the sandbox the test support has moved into the sandbox's own folder; going back to the
// caller's keeps relative corpus paths and libFuzzer's crash files where the caller expects them.
int ReturnToCallerDir(int, char**) {
  const char* dir = std::getenv(kCallerDirVariable);
  return dir && chdir(dir) == 0 ? 0 : 1;
}

}  // namespace

// libFuzzer calls this once before the first input. Outside the sandbox it runs the whole
// program again inside a fresh one and ends with that run's status.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (!std::getenv(kCallerDirVariable)) {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    setenv(kCallerDirVariable, cwd, 1);
  }
  int status = jovtest::RunInSandbox(*argc, *argv, ReturnToCallerDir);
  if (jovtest::SandboxDir().empty() || status != 0) std::exit(status);
  return 0;
}

namespace jovfuzz {

std::string SandboxPath(const char* name) { return jovtest::SandboxDir() + "/tmp/" + name; }

std::string WriteInputFile(const char* name, const uint8_t* data, size_t size) {
  std::string path = SandboxPath(name);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Require(fd >= 0, "cannot create the input file");
  size_t written = 0;
  while (written < size) {
    ssize_t put = write(fd, data + written, size - written);
    Require(put > 0, "cannot write the input file");
    written += static_cast<size_t>(put);
  }
  close(fd);
  return path;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace jovfuzz
