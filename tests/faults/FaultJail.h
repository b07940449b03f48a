#pragma once
// Runs the programs of a fault test: under the jail of fault_jail_unlinked_helper.cpp (no
// capability that overrides mode bits, optionally a full file system), with their output kept,
// and a second process that holds the registry file's write lock. Use from the test thread; a
// run may also happen on a thread of its own while others run.
#include <chrono>
#include <string>
#include <vector>

namespace faulttest {

// The jail's exit status when this machine gives no private mount namespace for a full file
// system; the test skips.
constexpr int kNoPrivateMounts = 77;

struct JailOptions {
  std::string cwd;      // the program's current folder; empty: the test's
  std::string fullDir;  // a folder made a full file system for the run; empty: none
};

// The words that start a program under the jail; the program and its arguments follow them.
std::vector<std::string> JailLauncher(const JailOptions& options);

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::chrono::milliseconds took{0};
};

// Runs program (a path) with args under the jail, standard input empty, and waits for it.
Outcome RunJailed(const JailOptions& options, const std::string& program, const std::vector<std::string>& args);

// A program built beside the tests: jovreg, jovplayer, a helper.
std::string BuiltProgram(const std::string& name);

// The control library built beside the tests.
std::string ControlLibrary();

// Registers the control library in the test's store with jovreg, as a user does once before
// containers start side by side: two containers that both find it unregistered race to
// register it, and the loser fails to start. ASSERT_TRUE it.
bool RegisterControl();

// Holds an exclusive transaction on a registry file from another process (python3's sqlite3)
// until the object goes.
class RegistryLockHolder {
 public:
  explicit RegistryLockHolder(const std::string& path);
  ~RegistryLockHolder();
  RegistryLockHolder(const RegistryLockHolder&) = delete;
  RegistryLockHolder& operator=(const RegistryLockHolder&) = delete;

  // True once the other process holds the lock.
  bool Holding() const { return m_holding; }

 private:
  int m_pid = -1;
  int m_release = -1;  // closing it tells the holder to commit and end
  int m_said = -1;     // the holder's standard output
  bool m_holding = false;
};

}  // namespace faulttest
