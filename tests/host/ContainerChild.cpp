#include "host/ContainerChild.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support/TestSandbox.h"

namespace jovtest {

using nlohmann::json;

std::string Request(int id, const json& command) { return json{{"command", command}, {"request_id", id}}.dump() + "\n"; }

ContainerChild::ContainerChild(const std::vector<std::string>& args, const std::vector<std::string>& launcher) {
  int input[2];
  int output[2];
  // Close-on-exec, so that a container started meanwhile from another thread holds no end of
  // these pipes and this one still sees its input end.
  EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
  std::vector<std::string> words = launcher;
  words.push_back(ProgramDir() + "/jovplayer");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A container that has ended must fail the test's checks, not kill the test when it writes
  // the next request; the container itself gets the usual disposition back.
  signal(SIGPIPE, SIG_IGN);
  m_pid = fork();
  if (m_pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(input[1]);
    close(output[0]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  m_in = input[1];
  m_out = output[0];
}

ContainerChild::~ContainerChild() {
  if (m_in >= 0) close(m_in);
  CloseOutput();
  if (m_pid > 0) waitpid(m_pid, nullptr, 0);
}

void ContainerChild::Send(int id, const json& command) {
  const std::string line = Request(id, command);
  EXPECT_EQ(write(m_in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

json ContainerChild::WaitFor(const std::function<bool(const json&)>& wanted) {
  for (;;) {
    size_t newline;
    while ((newline = m_pending.find('\n')) != std::string::npos) {
      json line = json::parse(m_pending.substr(0, newline), nullptr, false);
      m_pending.erase(0, newline + 1);
      if (!line.is_discarded() && wanted(line)) return line;
    }
    char buffer[4096];
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got <= 0) return nullptr;
    m_pending.append(buffer, static_cast<size_t>(got));
  }
}

json ContainerChild::Reply(int id) {
  return WaitFor([id](const json& line) { return line.contains("request_id") && line["request_id"] == id; });
}

int ContainerChild::Signal(int number) {
  EXPECT_EQ(kill(m_pid, number), 0);
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ContainerChild::CloseOutput() {
  if (m_out >= 0) close(m_out);
  m_out = -1;
}

int ContainerChild::Finish() {
  close(m_in);
  m_in = -1;
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace jovtest
