/*
 * Runs the test program twice: the first process makes the sandbox folder, sets the environment
 * and starts the same executable again as a child, which runs the tests. JOV_TEST_SANDBOX tells
 * the two apart, and its value becomes SandboxDir in the process that runs the tests. The first
 * process waits, removes the folder and passes the child's status on.
 */
#include "support/TestSandbox.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace jovtest {
namespace {

constexpr const char* kSandboxVariable = "JOV_TEST_SANDBOX";
std::string g_sandbox;

// An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's in the string
// itself; an empty result means it failed.
std::string CreateSandbox() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/jovtest.XXXXXX";
  if (!mkdtemp(templ.data())) return {};
  for (const char* sub : {"config", "data", "tmp", "cwd"})
    std::filesystem::create_directories(templ + "/" + sub);
  return templ;
}

// Must run after CreateSandbox, which reads the caller's TMPDIR, and before the fork, so that the
// child inherits the values. JOV_DISPLAY alone keeps a value the caller has set.
void PointEnvironmentInto(const std::string& dir) {
  setenv(kSandboxVariable, dir.c_str(), 1);
  setenv("JOV_REGISTRY", (dir + "/registry.db").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
  setenv("JOV_DISPLAY", "headless", 0);
  // The desktop's proxy settings must not reach the media tests' loopback traffic; GLib's plain
  // resolver reads none of them.
  setenv("GIO_USE_PROXY_RESOLVER", "dummy", 1);
}

int RunChild(char** argv) {
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    // A test run that is killed (ctest's time-out) must not leave the child running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent id
    // shows that.
    if (getppid() != parent) _exit(1);
    execv("/proc/self/exe", argv);
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by a signal gives 128 plus its number, as shells do: SIGSEGV (11) becomes 139.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

const std::string& SandboxDir() { return g_sandbox; }

std::string ProgramDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string SourcePath(const std::string& relative) { return std::string(JOV_SOURCE_ROOT) + "/" + relative; }

std::string HelperPath(const std::string& name) { return ProgramDir() + "/" + name + "_helper"; }

int RunInSandbox(int argc, char** argv, int (*runTests)(int, char**)) {
  if (const char* inside = std::getenv(kSandboxVariable)) {
    g_sandbox = inside;
    if (chdir((g_sandbox + "/cwd").c_str()) != 0) return 1;
    return runTests(argc, argv);
  }
  std::string dir = CreateSandbox();
  if (dir.empty()) {
    std::perror("cannot create the test sandbox");
    return 1;
  }
  PointEnvironmentInto(dir);
  int status = RunChild(argv);
  // Any value keeps the folder, even an empty one.
  if (!std::getenv("JOV_KEEP_SANDBOX")) {
    std::error_code ignored;
    // With the error code given, a failed removal does not throw and the tests' status is still
    // returned.
    std::filesystem::remove_all(dir, ignored);
  }
  return status;
}

}  // namespace jovtest
