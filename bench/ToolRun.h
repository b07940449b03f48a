#pragma once
// One run of an anchor tool (cjpeg, ffmpeg, curl) beside our code in a benchmark: its wall time,
// its own CPU time (user and system, from its rusage) and what it printed on standard output.
// A tool's figures include the start of its process; the benchmarks measure that start with a
// tiny job of the same tool and subtract it, or read the tool's own timing from its output.
#include <optional>
#include <string>
#include <vector>

struct ToolRun {
  double seconds = 0;     // wall time from the spawn to the end of the process
  double cpuSeconds = 0;  // the child's user and system time
  std::string output;     // its standard output
};

// Runs argv (argv[0] looked up on PATH, no shell) to its end; nothing when it could not be
// started or did not exit with 0.
std::optional<ToolRun> RunTool(const std::vector<std::string>& argv);

// Whether a program of this name is on PATH.
bool HaveTool(const std::string& name);

// One run of the job and one of a tiny job of the same tool right after it, and the job's time
// less the tiny one's: the job net of the tool's process start. Nothing when either failed.
struct NetToolTime {
  double seconds = 0;
  double cpuSeconds = 0;
};
std::optional<NetToolTime> RunNetOfStart(const std::vector<std::string>& job,
                                         const std::vector<std::string>& tinyJob);

// The median of the values (they are reordered).
double Median(std::vector<double>& values);
