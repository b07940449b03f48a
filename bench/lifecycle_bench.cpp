// How soon the container ends and how soon it reports the end of a medium, beside GStreamer's own
// player in the same run. Quit: from the quit request to the exit of an idle and of a playing
// jovplayer, against gst-launch-1.0 ending its playing playbin on SIGINT. End of a medium: from
// the start of playback to Finished and to each restart of a repeat, less the clip's length,
// against the same span of playbin up to its end-of-stream message. Times are wall-clock
// milliseconds; the ratios are ours over theirs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <gst/gst.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "BenchClip.h"
#include "support/TestSandbox.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A program run with its standard input and output on pipes (its errors dropped), read a line
// at a time with the moment each line arrived.
class PipedChild {
 public:
  explicit PipedChild(const std::vector<std::string>& argv) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    const bool piped = pipe2(input, O_CLOEXEC) == 0 && pipe2(output, O_CLOEXEC) == 0;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A child that has ended must end the measurement, not the benchmark, when it is written to.
    signal(SIGPIPE, SIG_IGN);
    if (piped && posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    for (int end : {input[0], output[1]})
      if (end >= 0) close(end);
    m_in = input[1];
    m_out = output[0];
  }
  ~PipedChild() {
    if (m_in >= 0) close(m_in);
    if (m_out >= 0) close(m_out);
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  bool Started() const { return m_pid > 0; }
  void Write(const std::string& line) {
    if (write(m_in, line.data(), line.size()) < 0) m_failed = true;
  }
  // Reads until a line contains `text`; the moment it came, or nothing when the output ends.
  bool WaitForLine(const std::string& text, Clock::time_point& at) {
    for (;;) {
      size_t newline;
      while ((newline = m_pending.find('\n')) != std::string::npos) {
        const bool found = m_pending.substr(0, newline).find(text) != std::string::npos;
        m_pending.erase(0, newline + 1);
        if (found) {
          at = m_arrived;
          return true;
        }
      }
      char buffer[4096];
      const ssize_t got = read(m_out, buffer, sizeof buffer);
      if (got <= 0) return false;
      m_arrived = Clock::now();
      m_pending.append(buffer, static_cast<size_t>(got));
    }
  }
  void Signal(int number) { kill(m_pid, number); }
  // The exit status, once the program has ended; -1 when a signal ended it.
  int Wait() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return !m_failed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  bool m_failed = false;
  std::string m_pending;
  Clock::time_point m_arrived;
};

std::string Player() { return jovtest::ProgramDir() + "/jovplayer"; }

std::string Request(int id, const std::string& command) {
  return "{\"command\": " + command + ", \"request_id\": " + std::to_string(id) + "}\n";
}

// From the quit request to the exit; negative when the run failed.
double QuitOurs(const std::vector<std::string>& args, const std::string& ready) {
  std::vector<std::string> argv{Player(), "--ipc", "--headless"};
  argv.insert(argv.end(), args.begin(), args.end());
  PipedChild child(argv);
  Clock::time_point at;
  child.Write(Request(1, "[\"get_property\", \"Volume\"]"));
  if (!child.Started() || !child.WaitForLine(ready, at)) return -1;
  // A playing medium plays on for a moment, as a user's would before quitting.
  if (!args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Clock::time_point asked = Clock::now();
  child.Write(Request(2, "[\"host\", \"quit\"]"));
  const int status = child.Wait();
  return status == 0 ? MsBetween(asked, Clock::now()) : -1;
}

double QuitGstLaunch(const std::string& clip) {
  PipedChild child({"gst-launch-1.0", "playbin", "uri=file://" + clip,
                    "video-sink=videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true",
                    "audio-sink=fakesink sync=true"});
  Clock::time_point at;
  if (!child.Started() || !child.WaitForLine("PLAYING", at)) return -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const Clock::time_point asked = Clock::now();
  child.Signal(SIGINT);
  child.Wait();
  return MsBetween(asked, Clock::now());
}

void BM_QuitAgainstGstLaunch(benchmark::State& state) {
  if (!jovbench::ReadyToPlay(state)) return;
  const std::string& clip = jovbench::Clip720p();
  double idle = 0, playing = 0, theirs = 0;
  for (auto _ : state) {
    const double idleMs = QuitOurs({}, "\"request_id\":1");
    const double playingMs = QuitOurs({clip}, "\"event\":\"Play\"");
    const double theirsMs = QuitGstLaunch(clip);
    if (idleMs < 0 || playingMs < 0 || theirsMs < 0) {
      state.SkipWithError(theirsMs < 0 ? "gst-launch-1.0 did not play the clip" : "jovplayer did not quit cleanly");
      return;
    }
    idle += idleMs;
    playing += playingMs;
    theirs += theirsMs;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["idle_quit_ms"] = idle / runs;
  state.counters["playing_quit_ms"] = playing / runs;
  state.counters["gst_launch_quit_ms"] = theirs / runs;
  state.counters["playing_ratio"] = playing / theirs;
}
BENCHMARK(BM_QuitAgainstGstLaunch)->Unit(benchmark::kSecond)->Iterations(5);

struct EndLatency {
  double finishedMs = -1;  // Play to Finished, less the clip's length
  double restartMs = -1;   // the larger of the two repeats' spans, each less the clip's length
};

EndLatency EndOfMediaOurs(const std::string& clip) {
  const double lengthMs = jovbench::kShortClipSeconds * 1000.0;
  EndLatency result;
  {
    PipedChild child({Player(), "--ipc", "--headless", clip});
    Clock::time_point played, finished;
    if (!child.WaitForLine("\"event\":\"Play\"", played) || !child.WaitForLine("\"event\":\"Finished\"", finished))
      return result;
    result.finishedMs = MsBetween(played, finished) - lengthMs;
    child.Write(Request(1, "[\"host\", \"quit\"]"));
    child.Wait();
  }
  PipedChild child({Player(), "--ipc", "--headless", "--param", "Repeat=true", clip});
  Clock::time_point played, first, second;
  if (!child.WaitForLine("\"event\":\"Play\"", played) || !child.WaitForLine("\"event\":\"RepeatCount\"", first) ||
      !child.WaitForLine("\"event\":\"RepeatCount\"", second))
    return result;
  result.restartMs = std::max(MsBetween(played, first), MsBetween(first, second)) - lengthMs;
  child.Write(Request(1, "[\"host\", \"quit\"]"));
  child.Wait();
  return result;
}

// Playbin into clocked fake sinks: from the pipeline reaching PLAYING to its end-of-stream.
double EndOfMediaPlaybin(const std::string& clip) {
  gst_init(nullptr, nullptr);
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* video = gst_element_factory_make("fakesink", nullptr);
  GstElement* audio = gst_element_factory_make("fakesink", nullptr);
  if (!playbin || !video || !audio) return -1;
  g_object_set(video, "sync", TRUE, nullptr);
  g_object_set(audio, "sync", TRUE, nullptr);
  const std::string uri = "file://" + clip;
  g_object_set(playbin, "uri", uri.c_str(), "video-sink", video, "audio-sink", audio, nullptr);
  GstBus* bus = gst_element_get_bus(playbin);
  gst_element_set_state(playbin, GST_STATE_PLAYING);
  Clock::time_point playing{};
  double result = -1;
  for (bool done = false; !done;) {
    GstMessage* message = gst_bus_timed_pop(bus, 30 * GST_SECOND);
    if (!message) break;
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_STATE_CHANGED:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(playbin)) {
          GstState now = GST_STATE_NULL;
          gst_message_parse_state_changed(message, nullptr, &now, nullptr);
          if (now == GST_STATE_PLAYING) playing = Clock::now();
        }
        break;
      case GST_MESSAGE_EOS:
        result = MsBetween(playing, Clock::now()) - jovbench::kShortClipSeconds * 1000.0;
        done = true;
        break;
      case GST_MESSAGE_ERROR:
        done = true;
        break;
      default:
        break;
    }
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
  return result;
}

void BM_EndOfMediaAgainstPlaybin(benchmark::State& state) {
  if (!jovbench::ReadyToPlay(state)) return;
  const std::string& clip = jovbench::ShortClip();
  if (clip.empty()) {
    state.SkipWithError("gst-launch-1.0 could not make the short clip");
    return;
  }
  double finished = 0, restart = 0, theirs = 0;
  for (auto _ : state) {
    const EndLatency ours = EndOfMediaOurs(clip);
    const double theirsMs = EndOfMediaPlaybin(clip);
    if (ours.finishedMs == -1 || ours.restartMs == -1 || theirsMs == -1) {
      state.SkipWithError(theirsMs == -1 ? "playbin did not play the clip" : "jovplayer did not end the clip");
      return;
    }
    finished += ours.finishedMs;
    restart += ours.restartMs;
    theirs += theirsMs;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["finished_after_end_ms"] = finished / runs;
  state.counters["restart_after_end_ms"] = restart / runs;
  state.counters["playbin_eos_after_end_ms"] = theirs / runs;
}
BENCHMARK(BM_EndOfMediaAgainstPlaybin)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
