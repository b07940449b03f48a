/*
 * Runs command-line tools as child processes, collecting their standard output, wall time and CPU
 * time. RunNetOfStart runs a full job and a tiny one through RunTool and subtracts, which takes
 * out the cost of starting the tool. A failed start or a non-zero exit gives no result.
 */
#include "ToolRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace {

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

std::optional<ToolRun> RunTool(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 puts on standard
  // output stays open.
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, the read loop below would never reach end of file.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  ToolRun run;
  char chunk[4096];
  // Draining the pipe before waiting lets a child write more than the pipe holds without blocking.
  for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0) break;
    run.output.append(chunk, static_cast<size_t>(got));
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return std::nullopt;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return run;
}

bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string list = path ? path : "";
  size_t start = 0;
  // Empty PATH entries are skipped: "/bin::/opt" tries "/bin", then "/opt".
  while (start <= list.size()) {
    const size_t end = list.find(':', start);
    const std::string folder = list.substr(start, end == std::string::npos ? end : end - start);
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

std::optional<NetToolTime> RunNetOfStart(const std::vector<std::string>& job,
                                         const std::vector<std::string>& tinyJob) {
  std::optional<ToolRun> full = RunTool(job);
  std::optional<ToolRun> tiny = RunTool(tinyJob);
  if (!full || !tiny) return std::nullopt;
  // Timing noise can make the tiny job the slower one, so differences stop at 0.
  return NetToolTime{std::max(0.0, full->seconds - tiny->seconds),
                     std::max(0.0, full->cpuSeconds - tiny->cpuSeconds)};
}

// Sorts the caller's vector in place; 4, 1, 3, 2 gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
