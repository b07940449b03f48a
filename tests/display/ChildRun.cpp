/*
 * Starts the running test program again through /proc/self/exe, with a gtest filter and an edited
 * copy of the environment, and waits for it to end. The child's standard output and error go to a
 * log file in the sandbox, which the parent reads back after the wait. If the log can't be opened
 * or the fork fails, the status stays -1.
 */
#include "display/ChildRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/TestSandbox.h"

extern char** environ;

namespace displaytest {
namespace {

constexpr auto kWatchdog = std::chrono::seconds(60);

std::vector<std::string> ChangedEnvironment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    // Whole names are compared, so a change to DISPLAY leaves WAYLAND_DISPLAY alone.
    for (const auto& change : changes) replaced |= change.first == name;
    if (!replaced) env.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) env.push_back(name + "=" + *value);
  return env;
}

}  // namespace

ChildResult RunSelf(const std::string& filter, const EnvChanges& changes) {
  ChildResult result;
  std::string outputPath = jovtest::SandboxDir() + "/child-" + std::to_string(getpid()) + ".log";
  // Everything the child needs is made before the fork: after it only exec-safe calls are made.
  std::vector<std::string> env = ChangedEnvironment(changes);
  // These pointers reach into the strings of env, so env must not change before execve.
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filterArg = "--gtest_filter=" + filter;
  char* argv[] = {program.data(), filterArg.data(), nullptr};
  int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) return result;
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Had the parent died before prctl took effect, no death signal would come, so a changed
    // parent pid ends the child here.
    if (getppid() != parent || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(127);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  close(output);
  if (pid < 0) return result;
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
    // The loop goes on until waitpid reaps the child; one killed here gives 128 + 9 = 137.
    if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (done == pid) result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream in(outputPath);
  result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return result;
}

}  // namespace displaytest
