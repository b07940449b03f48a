/*
 * Runs jovplayer in two ways and turns its standard output into JSON lines. Start goes through the
 * shell, with files in the sandbox for the three streams, and returns when the program has ended.
 * Child forks and talks over two pipes: Send writes a request, WaitFor collects output in
 * m_pending and cuts it at newlines, and Reply is WaitFor with a test on the id. Finish closes the
 * input before it waits, and marks the handle and the pid as used so that the destructor leaves
 * them alone.
 */
#include "host/ContainerProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TestSandbox.h"

namespace hosttest {

using nlohmann::json;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and opens
  // them again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

Result Start(const std::vector<std::string>& args, const std::string& input, const std::string& environment) {
  const std::string dir = jovtest::SandboxDir();
  std::ofstream(dir + "/in.txt", std::ios::binary) << input;
  // The environment stays unquoted so that the shell splits it into words; it may also be an env
  // command with its options.
  std::string command = "cd " + Quoted(dir) + " && " + environment + " " + Quoted(jovtest::ProgramDir() + "/jovplayer");
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " < in.txt > out.txt 2> err.txt";
  const int raw = std::system(command.c_str());
  Result result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(dir + "/out.txt");
  result.err = ReadFile(dir + "/err.txt");
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    json parsed = json::parse(line, nullptr, false);
    // Lines that are not JSON are left out here but remain in out.
    if (!parsed.is_discarded()) result.lines.push_back(parsed);
  }
  return result;
}

std::string Request(int id, const json& command) { return json{{"command", command}, {"request_id", id}}.dump() + "\n"; }

// The pointer leads into result.lines, so the result must outlive it.
const json* ReplyTo(const Result& result, int id) {
  for (const json& line : result.lines)
    if (line.contains("request_id") && line["request_id"] == id) return &line;
  return nullptr;
}

Child::Child(const std::vector<std::string>& args) {
  int input[2];
  int output[2];
  EXPECT_EQ(pipe(input), 0);
  EXPECT_EQ(pipe(output), 0);
  const std::string program = jovtest::ProgramDir() + "/jovplayer";
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  m_pid = fork();
  if (m_pid == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(input[1]);
    close(output[0]);
    execv(program.c_str(), argv.data());
    // Reached when execv fails; _exit keeps the forked copy from running the test program's exit
    // handlers.
    _exit(127);
  }
  close(input[0]);
  // While the parent held this writing end, read would never report the end of the output.
  close(output[1]);
  m_in = input[1];
  m_out = output[0];
}

Child::~Child() {
  // The input closes before the wait, so a container reading requests sees their end and can
  // finish.
  if (m_in >= 0) close(m_in);
  close(m_out);
  if (m_pid > 0) waitpid(m_pid, nullptr, 0);
}

void Child::Send(int id, const json& command) {
  const std::string line = Request(id, command);
  EXPECT_EQ(write(m_in, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

// Lines that do not match are dropped, so replies must be awaited in the order they arrive.
json Child::WaitFor(const std::function<bool(const json&)>& wanted) {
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

json Child::Reply(int id) {
  return WaitFor([id](const json& line) { return line.contains("request_id") && line["request_id"] == id; });
}

int Child::Finish() {
  close(m_in);
  m_in = -1;
  int status = 0;
  waitpid(m_pid, &status, 0);
  m_pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hosttest
