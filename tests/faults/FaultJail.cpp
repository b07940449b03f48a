/*
 * Starts child processes with fork and exec and turns their ends into results a test can check. A
 * jailed run puts the launcher's words before the program, sends its output to files of its own
 * and reads them back after the exit. The lock holder is steered through two pipes instead: its
 * output says when the lock is held, and the end of its input tells it to let go.
 */
#include "faults/FaultJail.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "faults/FaultSupport.h"
#include "support/TestSandbox.h"

namespace faulttest {
namespace {

// A death by signal comes back as 128 plus its number, as a shell reports it: SIGKILL, 9, gives
// 137. A wait interrupted by a signal is taken up again.
int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Holds the lock until its standard input ends. BEGIN EXCLUSIVE takes the write lock of the
// file; readers of a write-ahead-log file still get in, as they do beside any writer.
constexpr const char* kLockHolder =
    "import sqlite3, sys\n"
    "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
    "db.execute('BEGIN EXCLUSIVE')\n"
    "print('holding', flush=True)\n"
    "sys.stdin.read()\n"
    "db.execute('COMMIT')\n";

}  // namespace

std::string BuiltProgram(const std::string& name) { return jovtest::ProgramDir() + "/" + name; }

std::vector<std::string> JailLauncher(const JailOptions& options) {
  std::vector<std::string> words = {jovtest::HelperPath("fault_jail_unlinked")};
  if (!options.cwd.empty()) words.insert(words.end(), {"--cwd", options.cwd});
  if (!options.fullDir.empty()) words.insert(words.end(), {"--full", options.fullDir});
  words.push_back("--");
  return words;
}

Outcome RunJailed(const JailOptions& options, const std::string& program, const std::vector<std::string>& args) {
  // Atomic because runs may overlap on several threads; each number gives a run its own pair of
  // output files.
  static std::atomic<int> runs{0};
  const std::string base = jovtest::SandboxDir() + "/jailed-" + std::to_string(++runs);
  const std::string outPath = base + ".out";
  const std::string errPath = base + ".err";
  std::vector<std::string> words = JailLauncher(options);
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  // The argument array is complete before the fork, so the child only opens files, redirects and
  // executes. Its failures leave through _exit with 127, which skips the test process's exit
  // handlers and buffered output.
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Outcome outcome;
  // Without a child the status stays -1, which no exit status can equal.
  if (pid < 0) return outcome;
  outcome.status = WaitForExit(pid);
  outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  outcome.out = ReadWholeFile(outPath);
  outcome.err = ReadWholeFile(errPath);
  return outcome;
}

std::string ControlLibrary() { return BuiltProgram("libJOVPlayer1.so"); }

bool RegisterControl() {
  const Outcome outcome = RunJailed({}, BuiltProgram("jovreg"), {"register", ControlLibrary()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.status == 0;
}

RegistryLockHolder::RegistryLockHolder(const std::string& path) {
  int release[2];
  int said[2];
  // Close-on-exec keeps the holder from inheriting our end of its own input pipe, with which it
  // would never see that input end. The copies dup2 makes do not carry the flag, so they survive
  // the exec.
  if (pipe2(release, O_CLOEXEC) != 0 || pipe2(said, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(release[0], STDIN_FILENO);
    dup2(said[1], STDOUT_FILENO);
    execlp("python3", "python3", "-c", kLockHolder, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(release[0]);
  // With our copy of the write end closed, a holder that dies early ends the read below instead of
  // leaving it blocked.
  close(said[1]);
  m_pid = pid;
  m_release = release[1];
  m_said = said[0];
  // The line may come in more than one write; the pipe stays open until the holder has ended,
  // so none of them can fail and end the holder early.
  std::string line;
  char c = 0;
  while (line.size() < 16 && read(m_said, &c, 1) == 1 && c != '\n') line += c;
  m_holding = line == "holding";
}

RegistryLockHolder::~RegistryLockHolder() {
  // Closing comes before waiting: the holder commits only at the end of its input, so the other
  // order would wait forever.
  if (m_release >= 0) close(m_release);
  if (m_pid > 0) {
    EXPECT_EQ(WaitForExit(m_pid), 0) << "the lock holder committed and ended";
  }
  if (m_said >= 0) close(m_said);
}

}  // namespace faulttest
