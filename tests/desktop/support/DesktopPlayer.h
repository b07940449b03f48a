#pragma once
// The real container, jovplayer, on a test's X server with the SDL presenter: its JSON lines
// (events and replies) are collected by a reader thread as they come, so a test can wait for
// one with a deadline, and requests can still be written between the cases. The methods belong
// to the test's thread; the reader only appends lines.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace desktoptest {

using Milliseconds = std::chrono::milliseconds;
using LinePredicate = std::function<bool(const nlohmann::json&)>;

// The demo clip the build makes beside the programs: 4 s of 160x120, red, green, blue and
// white for a second each, with a tone.
std::string DemoClip();

class DesktopPlayer {
 public:
  // Starts jovplayer --ipc --events with `args`, DISPLAY set to `display`, the SDL presenter and
  // audio into a fake sink.
  DesktopPlayer(const std::string& display, const std::vector<std::string>& args);
  // Ends a container still running (SIGKILL) and waits for it.
  ~DesktopPlayer();
  DesktopPlayer(const DesktopPlayer&) = delete;
  DesktopPlayer& operator=(const DesktopPlayer&) = delete;

  pid_t Pid() const { return m_pid; }
  // How many lines have come so far: a mark to wait from.
  size_t Mark() const;
  std::vector<nlohmann::json> LinesSince(size_t mark) const;
  // The first line from `mark` on that `wanted` accepts; empty when none comes in time or the
  // output ends. `at` gets its index.
  std::optional<nlohmann::json> WaitForLine(const LinePredicate& wanted, size_t mark, Milliseconds timeout,
                                            size_t* at = nullptr);
  // The first event `name` from `mark` on whose first argument contains `text`.
  std::optional<nlohmann::json> WaitForEvent(const std::string& name, size_t mark, Milliseconds timeout,
                                             const std::string& text = "");
  // Writes a request and waits for its reply; the reply's "error" is "success" when it worked,
  // and a text saying so when no reply came.
  nlohmann::json Request(const nlohmann::json& command, Milliseconds timeout = Milliseconds(10000));
  // The exit status once the process has ended by itself; empty when it still runs at the
  // deadline (it is left running).
  std::optional<int> WaitForExit(Milliseconds timeout);

 private:
  void ReadLines();

  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  int m_nextId = 1;
  std::optional<int> m_status;
  std::thread m_reader;

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  // --- The following fields are guarded by m_mutex.
  std::vector<nlohmann::json> m_lines;
  bool m_ended = false;
};

}  // namespace desktoptest
