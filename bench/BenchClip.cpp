#include "BenchClip.h"

#include <sys/resource.h>

#include <cstdlib>
#include <ctime>

#include "platform/os/Process.h"
#include "support/TestSandbox.h"

namespace jovbench {

const std::string& Clip720p() {
  static const std::string path = [] {
    const std::string made = jovtest::SandboxDir() + "/bench-720p.ogv";
    auto child = plat::Process::Start(
        {"gst-launch-1.0", "-q", "videotestsrc", "num-buffers=" + std::to_string(kClipSeconds * 25), "pattern=ball",
         "!", "video/x-raw,width=1280,height=720,framerate=25/1", "!", "theoraenc", "speed-level=3", "!", "oggmux",
         "!", "filesink", "location=" + made});
    const bool ok = child && child->Wait(INFINITE) && child->ExitCode() == 0u;
    return ok ? made : std::string();
  }();
  return path;
}

bool ReadyToPlay(benchmark::State& state) {
  setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
  if (!Clip720p().empty()) return true;
  state.SkipWithError("gst-launch-1.0 could not make the clip");
  return false;
}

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
