#pragma once
// The container program jovplayer run as a child process in the test's sandbox (its own
// registry and current directory): once to its end with a given input, or kept running while
// the test writes requests to it and reads its lines. Use from the test thread.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hosttest {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<nlohmann::json> lines;  // the JSON lines of standard output
};

std::string ReadFile(const std::string& path);
// The text quoted for the shell.
std::string Quoted(const std::string& text);

// Runs jovplayer with `args`, `input` on its standard input, and `environment` (NAME=VALUE
// words) added; waits for it.
Result Start(const std::vector<std::string>& args, const std::string& input = "", const std::string& environment = "");

std::string Request(int id, const nlohmann::json& command);
// The reply to request `id` among the lines; null when there is none.
const nlohmann::json* ReplyTo(const Result& result, int id);

// A container the test talks to while it runs: requests are written one at a time and the
// lines it prints are read as they come.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void Send(int id, const nlohmann::json& command);
  // Reads lines until one matches; null when the output ends first. The test's watchdog bounds
  // the wait.
  nlohmann::json WaitFor(const std::function<bool(const nlohmann::json&)>& wanted);
  nlohmann::json Reply(int id);
  // Ends the input and gives the exit status.
  int Finish();

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_pending;  // output read but not yet split into lines
};

}  // namespace hosttest
