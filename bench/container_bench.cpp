// The whole container against GStreamer's own player on the same clip in the same run:
// jovplayer --headless playing 10 s of 1280 x 720 to its end (control, engine, renderer window,
// control bar and headless screen) against gst-launch-1.0 playbin into videoconvert and a
// clocked fake sink. Each child's CPU time and peak resident memory come from wait4, so the two
// never mix. The ratios are ours over theirs (below 1 is leaner).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchClip.h"
#include "support/TestSandbox.h"

extern char** environ;

namespace {

struct ChildUse {
  bool ok = false;
  double cpuSeconds = 0;
  long peakKb = 0;
};

// Runs argv to its end, with the caller's environment and its output dropped.
ChildUse RunMeasured(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ChildUse use;
  if (spawned != 0) return use;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return use;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  use.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  use.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  use.peakKb = usage.ru_maxrss;
  return use;
}

void BM_ContainerPlaybackAgainstGstLaunch(benchmark::State& state) {
  if (!jovbench::ReadyToPlay(state)) return;
  const std::string& clip = jovbench::Clip720p();
  const std::string player = jovtest::ProgramDir() + "/jovplayer";
  double oursCpu = 0, theirsCpu = 0;
  long oursPeak = 0, theirsPeak = 0;
  for (auto _ : state) {
    const ChildUse ours = RunMeasured({player, "--headless", "--size", "1280x736", "--exit-on-finished",
                                       "--quit-after", "60", clip});
    const ChildUse theirs = RunMeasured({"gst-launch-1.0", "-q", "playbin", "uri=file://" + clip,
                                         "video-sink=videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true"});
    if (!ours.ok || !theirs.ok) {
      state.SkipWithError(!ours.ok ? "jovplayer did not play the clip" : "gst-launch-1.0 did not play the clip");
      return;
    }
    oursCpu += ours.cpuSeconds;
    theirsCpu += theirs.cpuSeconds;
    oursPeak = std::max(oursPeak, ours.peakKb);
    theirsPeak = std::max(theirsPeak, theirs.peakKb);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_cpu_ms"] = oursCpu * 1000 / runs;
  state.counters["gst_launch_cpu_ms"] = theirsCpu * 1000 / runs;
  state.counters["cpu_ratio"] = oursCpu / theirsCpu;
  state.counters["ours_peak_mb"] = static_cast<double>(oursPeak) / 1024;
  state.counters["gst_launch_peak_mb"] = static_cast<double>(theirsPeak) / 1024;
  state.counters["memory_ratio"] = static_cast<double>(oursPeak) / static_cast<double>(theirsPeak);
}
// The control is 1280 x 736: the video's 720 rows and the 16 of the control bar.
BENCHMARK(BM_ContainerPlaybackAgainstGstLaunch)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
