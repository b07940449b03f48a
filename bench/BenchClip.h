#pragma once
// The clip the playback benchmarks share, and the CPU clock they read: 10 s of 1280 x 720 at 25
// frames a second, Theora in Ogg, video only, made once per run in the benchmark's sandbox.
#include <benchmark/benchmark.h>

#include <string>

namespace jovbench {

constexpr int kClipSeconds = 10;
// A clip short enough to be played to its end many times: 320 x 240, otherwise the same.
constexpr int kShortClipSeconds = 2;

// The clip's path; empty when gst-launch-1.0 could not make it.
const std::string& Clip720p();
const std::string& ShortClip();
// Readies a playback benchmark: audio into a clocked fake sink (the machine may have no sound
// device) and the clip made. False, with the benchmark skipped, when the clip cannot be made.
bool ReadyToPlay(benchmark::State& state);
// User plus system CPU seconds of getrusage(who): RUSAGE_SELF or RUSAGE_CHILDREN.
double CpuSeconds(int who);
// User plus system CPU seconds of the calling thread.
double ThreadCpuSeconds();

}  // namespace jovbench
