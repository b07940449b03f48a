#pragma once
// What the registry tests share: a fixture that gives each test a registry file of its own, a
// few readers that turn Reg* answers into values to compare, and child processes (the jovreg
// program and the helpers) with pipes to talk to them. Used from the test's main thread only.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/reg/WinReg.h"

namespace regtest {

// Points JOV_REGISTRY at <sandbox>/<suite>.<test>.db and reopens the store from it.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& StorePath() const { return m_path; }

 private:
  std::string m_path;
};

// Points the store at path (setting JOV_REGISTRY) and reopens it.
void UseStore(const std::string& path);

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using ScopedKey = std::unique_ptr<HKEY__, KeyCloser>;

// Creates (or opens) key under root; fails the test when that is refused.
ScopedKey CreateKey(HKEY root, const char* path);

// Bytes of a string with its terminating NUL.
std::vector<BYTE> Sz(const std::string& text);

// Sets a REG_SZ value stored with its NUL.
LONG SetSz(HKEY key, const char* name, const std::string& text);

struct ValueRead {
  LONG result = ERROR_SUCCESS;
  DWORD type = 0;
  std::vector<BYTE> data;
};
ValueRead ReadValue(HKEY key, const char* name);

// Writes HKCU\Software\Jov\File "probe" = "here" and reads it back; the answer of the first
// call that fails.
LONG WriteAndReadBack();

// Subkey names in enumeration order.
std::vector<std::string> SubkeyNames(HKEY key);

// A child process with its standard input and output on pipes; killed and reaped when destroyed.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // One line of its output without the newline; false at end of output or after the watchdog.
  bool ReadLine(std::string* line);
  void Write(const std::string& text);
  void Kill();
  // The exit status (128 + signal for a signalled child); -1 when the watchdog gave up.
  int Wait();

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_pending;
  bool m_reaped = false;
  int m_status = -1;
};

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs a program to its end with the test's environment and collects what it printed.
ProgramResult RunProgram(const std::vector<std::string>& argv);

}  // namespace regtest
