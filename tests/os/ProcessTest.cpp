/*
 * Starts real child processes and follows them from launch to reaping, first through the Process
 * class and then through Windows-style handles. The helper program's first argument picks how the
 * child behaves: record its arguments, exit with a code, sleep, or ignore SIGTERM. Tests that end
 * a child also ask the kernel whether it was reaped, since an exit code alone would not reveal a
 * zombie left behind. Waits are bounded by the watchdog so that a hang becomes a failure.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "os/OsTestSupport.h"
#include "platform/core/CaseFold.h"
#include "platform/os/Process.h"
#include "platform/os/ProcessHandles.h"

namespace {

using plat::Process;

// Generous: only a hang should ever reach it.
constexpr DWORD kWatchdogMs = 20000;

std::string Child() { return jovtest::HelperPath("ProcessChild"); }

// Polls until the condition holds or the watchdog runs out.
template <typename Condition>
bool Eventually(Condition condition) {
  // The steady clock keeps the limit right even if the system time is changed. The condition is
  // tested before the deadline, so one that already holds returns at once.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWatchdogMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// waitpid fails with ECHILD once the pid is no longer a child to wait for. For a child still
// running, WNOHANG makes it return 0 instead, so this never blocks.
bool IsReaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) < 0 && errno == ECHILD; }

TEST(ProcessTest, ArgumentsReachTheChildUnchanged) {
  std::string folder = ostest::FreshFolder();
  std::string out = folder + "/args";
  // Most of these mean something to a shell. Were one involved, the touch would create the file
  // pwned, quotes would vanish and "*" would expand.
  const std::vector<std::string> arguments = {"two words",
                                              "$(touch " + folder + "/pwned)",
                                              "`id`",
                                              "a;b|c&d",
                                              "'single' \"double\"",
                                              "*",
                                              "",
                                              "back\\slash",
                                              "new\nline",
                                              "> redirected"};
  std::vector<std::string> argv = {Child(), "args", out};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::unique_ptr<Process> process = Process::Start(argv);
  ASSERT_TRUE(process);
  ASSERT_TRUE(process->Wait(kWatchdogMs));
  EXPECT_EQ(process->ExitCode(), 0u);
  std::string expected;
  // Mirrors the helper's output format. The NUL after each argument keeps the empty one visible
  // and lets the one with a newline stay whole.
  for (const std::string& argument : arguments) expected += argument + '\0';
  EXPECT_EQ(ostest::ReadFile(out), expected);
  EXPECT_FALSE(std::filesystem::exists(folder + "/pwned"));
}

TEST(ProcessTest, ReportsTheExitCodeOnceEndedAndReapsTheChild) {
  std::unique_ptr<Process> process = Process::Start({Child(), "exit", "3"});
  ASSERT_TRUE(process);
  ASSERT_TRUE(process->Wait(kWatchdogMs));
  EXPECT_FALSE(process->IsRunning());
  EXPECT_EQ(process->ExitCode(), 3u);
  // The Process object still exists here, so the reaping is shown not to depend on its destructor.
  EXPECT_TRUE(IsReaped(process->Id()));
}

TEST(ProcessTest, TerminateEndsARunningChild) {
  std::unique_ptr<Process> process = Process::Start({Child(), "sleep"});
  ASSERT_TRUE(process);
  EXPECT_TRUE(process->IsRunning());
  // A timeout of 0 only polls: the child is running, so the wait fails and there is no exit code
  // yet.
  EXPECT_FALSE(process->Wait(0));
  EXPECT_EQ(process->ExitCode(), std::nullopt);
  EXPECT_TRUE(process->Terminate(7));
  EXPECT_FALSE(process->IsRunning());
  // The code reported is the one given to Terminate, although the child itself was ended from
  // outside and never returned 7.
  EXPECT_EQ(process->ExitCode(), 7u);
  EXPECT_TRUE(IsReaped(process->Id()));
  // Ending an ended child again is no error and keeps its code.
  EXPECT_TRUE(process->Terminate(9));
  EXPECT_EQ(process->ExitCode(), 7u);
}

TEST(ProcessTest, TerminateForcesAChildThatIgnoresTheRequest) {
  std::string ready = ostest::FreshFolder() + "/ready";
  std::unique_ptr<Process> process = Process::Start({Child(), "stubborn", ready});
  ASSERT_TRUE(process);
  // The helper makes this file only after it has begun to ignore SIGTERM. Terminating earlier
  // could end it by the ordinary request and leave the forced path untested.
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(ready); }));
  EXPECT_TRUE(process->Terminate(5, 50));
  EXPECT_EQ(process->ExitCode(), 5u);
  EXPECT_TRUE(IsReaped(process->Id()));
}

TEST(ProcessTest, AChildLeftRunningIsStillReapedWhenItEnds) {
  std::unique_ptr<Process> process = Process::Start({Child(), "sleep"});
  ASSERT_TRUE(process);
  // Saved first, because the object that knows the pid is destroyed on the next line.
  pid_t pid = process->Id();
  process.reset();
  // Signal 0 delivers nothing and just checks that the pid exists, which shows that dropping the
  // object did not take the child away.
  EXPECT_EQ(kill(pid, 0), 0);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  EXPECT_TRUE(Eventually([&] { return IsReaped(pid); }));
}

TEST(ProcessTest, RefusesWhatCannotBeStarted) {
  int error = 0;
  EXPECT_FALSE(Process::Start({}, &error));
  EXPECT_EQ(error, EINVAL);
  // Program arguments are NUL-terminated strings, so this one could only arrive cut down to "a";
  // it is refused instead.
  EXPECT_FALSE(Process::Start({Child(), std::string("a\0b", 3)}, &error));
  EXPECT_EQ(error, EINVAL);
  EXPECT_FALSE(Process::Start({"jov-no-such-program-anywhere"}, &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(Process::Start({ostest::FreshFolder() + "/missing"}, &error));
  EXPECT_EQ(error, ENOENT);
  // A drive without a mapping is reported like a file that does not exist.
  EXPECT_FALSE(Process::Start({"Q:\\unmapped.exe"}, &error));
  EXPECT_EQ(error, ENOENT);
}

TEST(ProcessTest, ProgramsAreFoundOnThePathOrThroughPathResolution) {
  // A bare name without separators is searched for along PATH.
  std::unique_ptr<Process> onPath = Process::Start({"true"});
  ASSERT_TRUE(onPath);
  ASSERT_TRUE(onPath->Wait(kWatchdogMs));
  EXPECT_EQ(onPath->ExitCode(), 0u);

  // Folds the helper's file name to upper case and puts a backslash before it, so the program
  // starts only if the path is resolved ignoring case.
  std::filesystem::path child(Child());
  std::string upper =
      child.parent_path().string() + "\\" + plat::FoldUpper(child.filename().string());
  std::unique_ptr<Process> resolved = Process::Start({upper, "exit", "4"});
  ASSERT_TRUE(resolved);
  ASSERT_TRUE(resolved->Wait(kWatchdogMs));
  EXPECT_EQ(resolved->ExitCode(), 4u);
}

TEST(ProcessHandlesTest, AProcessHandleReportsWaitsTerminatesAndCloses) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(plat::StartProcess({Child(), "sleep"}, &info));
  EXPECT_NE(info.hProcess, nullptr);
  // No thread handle is given out, which leaves hProcess as the one handle to close.
  EXPECT_EQ(info.hThread, nullptr);
  EXPECT_NE(info.dwProcessId, 0u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(TerminateProcess(info.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 9u);
  EXPECT_TRUE(IsReaped(static_cast<pid_t>(info.dwProcessId)));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  // Closing makes the handle invalid, so the same calls that worked before are refused now.
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_FALSE(TerminateProcess(info.hProcess, 1));
}

TEST(ProcessHandlesTest, AWaitOnTheHandleWakesWhenTheChildEndsByItself) {
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(plat::StartProcess({Child(), "exit", "6"}, &info));
  // Nothing terminates this child, so its own exit has to signal the handle.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, kWatchdogMs), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 6u);
  EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST(ProcessHandlesTest, BadHandlesAndArgumentsAreRefused) {
  PROCESS_INFORMATION info{};
  // A marker value: finding 77 again after the failed start shows that the structure was not
  // written.
  info.dwProcessId = 77;
  EXPECT_FALSE(plat::StartProcess({"jov-no-such-program-anywhere"}, &info));
  EXPECT_EQ(info.dwProcessId, 77u);
  EXPECT_FALSE(plat::StartProcess({Child(), "exit", "0"}, nullptr));
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  EXPECT_FALSE(TerminateProcess(nullptr, 0));

  // A thread handle is no process handle.
  HANDLE thread = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  // A live handle of another kind: it can be waited on and closed as usual, yet the process calls
  // have to tell it apart and refuse it.
  ASSERT_NE(thread, nullptr);
  EXPECT_FALSE(GetExitCodeProcess(thread, &code));
  EXPECT_EQ(WaitForSingleObject(thread, kWatchdogMs), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(thread));
}

}  // namespace
