#pragma once
// A jovplayer started as a child process that a test talks to while it runs: requests are
// written one at a time and the JSON lines it prints are read as they come. Use from the test
// thread; the test's watchdog bounds every wait.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace jovtest {

// One request line of the container's protocol.
std::string Request(int id, const nlohmann::json& command);

class ContainerChild {
 public:
  // Starts jovplayer with args; a launcher (a program and its arguments) runs it when given.
  explicit ContainerChild(const std::vector<std::string>& args, const std::vector<std::string>& launcher = {});
  ~ContainerChild();
  ContainerChild(const ContainerChild&) = delete;
  ContainerChild& operator=(const ContainerChild&) = delete;

  void Send(int id, const nlohmann::json& command);
  // Reads lines until one matches; null when the output ends first.
  nlohmann::json WaitFor(const std::function<bool(const nlohmann::json&)>& wanted);
  nlohmann::json Reply(int id);
  // Closes the reading end of the container's standard output, as a reader that goes away does.
  void CloseOutput();
  // Ends the input and gives the exit status.
  int Finish();
  // Sends the signal, with the input still open, and gives the exit status (-1 when the signal
  // killed it).
  int Signal(int number);

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  std::string m_pending;
};

}  // namespace jovtest
