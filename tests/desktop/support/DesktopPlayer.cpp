/*
 * Runs the player as a child process with a pipe to its stdin and one from its stdout. A reader
 * thread splits the output into lines and appends the parsed ones to a list that only grows, so an
 * index into it stays a valid starting point for a later wait. Waiting calls scan that list under
 * the mutex and sleep on the condition variable until a line matches, the output ends or the
 * deadline passes. Take the mark before the action whose effect is awaited, or a quick answer
 * falls in front of it.
 */
#include "desktop/support/DesktopPlayer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/TestSandbox.h"

namespace desktoptest {

using nlohmann::json;

std::string DemoClip() { return jovtest::ProgramDir() + "/../demo/colours.ogv"; }

DesktopPlayer::DesktopPlayer(const std::string& display, const std::vector<std::string>& args) {
  int input[2];
  int output[2];
  // Close-on-exec keeps these descriptors out of any program started later; the copies dup2 makes
  // in the child lose the flag and survive execv.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  std::vector<std::string> words = {jovtest::ProgramDir() + "/jovplayer", "--ipc", "--events"};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers lead into the strings of `words`, which must not change from here until execv.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A container that has ended must fail the checks, not kill the test when a request is written.
  signal(SIGPIPE, SIG_IGN);
  // Taken before the fork: if the parent dies before prctl takes effect, no death signal comes,
  // and the changed getppid is the only sign.
  const pid_t parent = getpid();
  m_pid = fork();
  if (m_pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    // An ignored signal stays ignored across execv, so the default is restored for the player.
    signal(SIGPIPE, SIG_DFL);
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("JOV_DISPLAY", "sdl", 1);
    setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(input[0]);
  // While this process held a write end, the reader would never see the end of the output.
  close(output[1]);
  m_in = input[1];
  m_out = output[0];
  m_reader = std::thread([this] { ReadLines(); });
}

DesktopPlayer::~DesktopPlayer() {
  if (m_in >= 0) close(m_in);
  // A set m_status means the child has been reaped and its pid may belong to another process.
  if (m_pid > 0 && !m_status) {
    kill(m_pid, SIGKILL);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // The reader ends once the output closes, so the join follows the kill, and m_out stays open
  // until the reader is done with it.
  if (m_reader.joinable()) m_reader.join();
  if (m_out >= 0) close(m_out);
}

void DesktopPlayer::ReadLines() {
  // Holds an unfinished line between reads: after `{"a":1}\n{"b"` one line is stored and `{"b"`
  // waits for the rest.
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(m_out, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<size_t>(got));
    size_t newline;
    std::lock_guard<std::mutex> lock(m_mutex);
    while ((newline = pending.find('\n')) != std::string::npos) {
      // With exceptions off, text that is not JSON comes back discarded; it is skipped and takes
      // no index.
      json line = json::parse(pending.substr(0, newline), nullptr, false);
      pending.erase(0, newline + 1);
      if (!line.is_discarded()) m_lines.push_back(std::move(line));
    }
    m_changed.notify_all();
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ended = true;
  m_changed.notify_all();
}

size_t DesktopPlayer::Mark() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines.size();
}

std::vector<json> DesktopPlayer::LinesSince(size_t mark) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (mark >= m_lines.size()) return {};
  return std::vector<json>(m_lines.begin() + static_cast<std::ptrdiff_t>(mark), m_lines.end());
}

std::optional<json> DesktopPlayer::WaitForLine(const LinePredicate& wanted, size_t mark, Milliseconds timeout,
                                               size_t* at) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock<std::mutex> lock(m_mutex);
  // `wanted` runs with m_mutex held, so it must not call Mark or LinesSince. `next` never goes
  // back, so each line is tested once.
  for (size_t next = mark;;) {
    for (; next < m_lines.size(); ++next) {
      if (!wanted(m_lines[next])) continue;
      if (at) *at = next;
      return m_lines[next];
    }
    // Checked after the scan, so a line that came just before the end is still found.
    if (m_ended) return std::nullopt;
    // Lines that arrived along with the timeout get one more scan.
    if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && next == m_lines.size())
      return std::nullopt;
  }
}

std::optional<json> DesktopPlayer::WaitForEvent(const std::string& name, size_t mark, Milliseconds timeout,
                                                const std::string& text) {
  return WaitForLine(
      [&](const json& line) {
        if (!line.contains("event") || line["event"] != name) return false;
        if (text.empty()) return true;
        const json& args = line["args"];
        return args.is_array() && !args.empty() && args[0].is_string() &&
               args[0].get<std::string>().find(text) != std::string::npos;
      },
      mark, timeout);
}

json DesktopPlayer::Request(const json& command, Milliseconds timeout) {
  const int id = m_nextId++;
  const size_t mark = Mark();
  const std::string line = json{{"command", command}, {"request_id", id}}.dump() + "\n";
  if (m_in < 0 || write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return json{{"error", "the request could not be written"}};
  std::optional<json> reply = WaitForLine(
      [id](const json& l) { return l.contains("request_id") && l["request_id"] == id; }, mark, timeout);
  return reply ? *reply : json{{"error", "no reply to " + command.dump()}};
}

std::optional<int> DesktopPlayer::WaitForExit(Milliseconds timeout) {
  if (m_status) return m_status;
  if (m_pid <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137. The result is kept
      // because a child can be reaped only once.
      m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return m_status;
    }
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(Milliseconds(5));
  }
}

}  // namespace desktoptest
