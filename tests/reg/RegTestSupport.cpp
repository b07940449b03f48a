/*
 * Gives registry tests a store file each, wrappers that turn Reg* answers into comparable values,
 * and child processes driven over pipes. The fixture builds a file name from the running test,
 * puts it in JOV_REGISTRY and reopens the store, so the Reg* calls that follow work on that file.
 * Children start through Spawn with the current environment and so see the same JOV_REGISTRY.
 * After a start the parent closes its copies of the child's pipe ends, because end of output shows
 * only when no write end is left open.
 */
#include "RegTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/reg/RegistryStore.h"
#include "support/TestSandbox.h"

extern char** environ;

namespace regtest {
namespace {

// A child that has not answered by then is taken as hung, so the test fails instead of waiting.
constexpr auto kWatchdog = std::chrono::seconds(60);

// The pointers refer to the strings in argv, so argv must outlive the result. The null pointer
// ends the list for posix_spawn.
std::vector<char*> ArgumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

// Starts argv[0] with stdin, stdout and stderr on the given descriptors (-1 leaves them as they
// are).
pid_t Spawn(const std::vector<std::string>& argv, int in, int out, int err) {
  // The pipes are opened close-on-exec; the copies made by dup2 at 0, 1 and 2 lose that flag, so
  // the child keeps those and none of the other pipe ends.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, 0);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
  std::vector<char*> args = ArgumentVector(argv);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An exit with 3 gives 3; a child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
}

}  // namespace

LONG WriteAndReadBack() {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Jov\\File", 0, nullptr, 0,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (result != ERROR_SUCCESS) return result;
  // Owns the handle from here on, so each return below closes it.
  ScopedKey closer(key);
  result = SetSz(key, "probe", "here");
  if (result != ERROR_SUCCESS) return result;
  return ReadValue(key, "probe").result;
}

void UseStore(const std::string& path) {
  setenv("JOV_REGISTRY", path.c_str(), 1);
  plat::ReopenRegistryStoreForTesting();
}

void RegistryTest::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string(info->test_suite_name()) + "." + info->name() + ".db";
  // Parameterised tests have '/' in their names, which would act as a folder separator:
  // "A/Suite.Test/0.db" becomes "A_Suite.Test_0.db".
  for (char& c : file)
    if (c == '/') c = '_';
  m_path = jovtest::SandboxDir() + "/" + file;
  UseStore(m_path);
}

void RegistryTest::TearDown() { plat::ReopenRegistryStoreForTesting(); }

ScopedKey CreateKey(HKEY root, const char* path) {
  HKEY key = nullptr;
  LONG result = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
  EXPECT_EQ(result, ERROR_SUCCESS) << path;
  return ScopedKey(key);
}

std::vector<BYTE> Sz(const std::string& text) {
  std::vector<BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// The NUL is part of the stored size, so "here" is written as 5 bytes.
LONG SetSz(HKEY key, const char* name, const std::string& text) {
  std::vector<BYTE> bytes = Sz(text);
  return RegSetValueExA(key, name, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

ValueRead ReadValue(HKEY key, const char* name) {
  ValueRead read;
  DWORD size = 0;
  // Asks without a buffer to learn the size, then fetches the bytes in a second call. If the first
  // call fails, data stays empty.
  read.result = RegQueryValueExA(key, name, nullptr, &read.type, nullptr, &size);
  if (read.result != ERROR_SUCCESS) return read;
  read.data.resize(size);
  read.result = RegQueryValueExA(key, name, nullptr, &read.type, read.data.data(), &size);
  read.data.resize(size);
  return read;
}

std::vector<std::string> SubkeyNames(HKEY key) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // Set again on each pass: it goes in as the capacity of the buffer and comes back as the
    // length of the name without its NUL.
    DWORD length = sizeof name;
    LONG result = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) {
      EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
      return names;
    }
    names.emplace_back(name, length);
  }
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  // The child's stderr stays that of the test. If a pipe or the start fails, m_pid is -1 and
  // Started() answers false.
  m_pid = Spawn(argv, in[0], out[1], -1);
  close(in[0]);
  close(out[1]);
  m_in = in[1];
  m_out = out[0];
}

ChildProcess::~ChildProcess() {
  // Killing first keeps Wait from sitting out the watchdog on a child that is still waiting for
  // input.
  if (m_pid > 0 && !m_reaped) {
    Kill();
    Wait();
  }
  if (m_in >= 0) close(m_in);
  if (m_out >= 0) close(m_out);
}

bool ChildProcess::ReadLine(std::string* line) {
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  for (;;) {
    // Bytes after the newline stay for the next call: with "a\nb" pending, this call gives "a" and
    // keeps "b".
    size_t newline = m_pending.find('\n');
    if (newline != std::string::npos) {
      *line = m_pending.substr(0, newline);
      m_pending.erase(0, newline + 1);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{m_out, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above, which decides
    // whether to give up.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got <= 0) return false;
    m_pending.append(buffer, static_cast<size_t>(got));
  }
}

void ChildProcess::Write(const std::string& text) {
  ssize_t written = write(m_in, text.data(), text.size());
  EXPECT_EQ(written, static_cast<ssize_t>(text.size()));
}

void ChildProcess::Kill() {
  // Once the child is reaped, its pid may belong to another process and must not be signalled.
  if (m_pid > 0 && !m_reaped) kill(m_pid, SIGKILL);
}

int ChildProcess::Wait() {
  if (m_pid <= 0 || m_reaped) return m_status;
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  int raw = 0;
  // Polls every 2 ms instead of blocking, so that the deadline can be checked between tries.
  while (waitpid(m_pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &raw, 0);
      m_reaped = true;
      return m_status = -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  m_reaped = true;
  return m_status = StatusOf(raw);
}

ProgramResult RunProgram(const std::vector<std::string>& argv) {
  ProgramResult result;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = Spawn(argv, devNull, out[1], err[1]);
  close(devNull);
  close(out[1]);
  close(err[1]);
  // Both pipes are drained together: a child that filled one while the parent waited on the other
  // would block, and neither would move on.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  int open = pid > 0 ? 2 : 0;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else {
        // poll ignores a negative descriptor, so a finished stream drops out while the other is
        // still read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  if (pid <= 0) return result;
  // A stream still open here means the deadline passed, so the child is killed before the blocking
  // wait and the status is -1.
  if (open > 0) kill(pid, SIGKILL);
  int raw = 0;
  waitpid(pid, &raw, 0);
  result.status = open > 0 ? -1 : StatusOf(raw);
  return result;
}

}  // namespace regtest
