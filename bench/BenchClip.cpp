/*
 * Makes the benchmark clips by running a gst-launch-1.0 pipeline, and reads CPU clocks. Each clip
 * is made on first request and its path kept in a function-local static, so a failure is kept too,
 * as an empty path, and not retried.
 */
#include "BenchClip.h"

#include <sys/resource.h>

#include <cstdlib>
#include <ctime>

#include "platform/os/Process.h"
#include "support/TestSandbox.h"

namespace jovbench {

namespace {

// Theora in Ogg from videotestsrc's moving ball; empty when gst-launch-1.0 cannot make it.
std::string MakeClip(const std::string& name, int seconds, int width, int height) {
  const std::string made = jovtest::SandboxDir() + "/" + name;
  // The frame count and the frame rate share the figure 25: 10 seconds asks for 250 buffers, and
  // changing only one of them would alter the clip's length.
  auto child = plat::Process::Start(
      {"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=" + std::to_string(seconds * 25), "pattern=ball", "!",
       "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) + ",framerate=25/1", "!",
       "theoraenc", "speed-level=3", "!", "oggmux", "!", "filesink", "location=" + made});
  const bool ok = child && child->Wait(INFINITE) && child->ExitCode() == 0u;
  return ok ? made : std::string();
}

}  // namespace

const std::string& Clip720p() {
  static const std::string path = MakeClip("bench-720p.ogv", kClipSeconds, 1280, 720);
  return path;
}

const std::string& ShortClip() {
  static const std::string path = MakeClip("bench-short.ogv", kShortClipSeconds, 320, 240);
  return path;
}

bool ReadyToPlay(benchmark::State& state) {
  // The last argument replaces a value already in the environment.
  setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
  if (!Clip720p().empty()) return true;
  state.SkipWithError("gst-launch-1.0 could not make the clip");
  return false;
}

// With RUSAGE_CHILDREN, a child's time counts only once it has ended and been waited for.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace jovbench
