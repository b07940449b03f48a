// Fetch speed over loopback against curl, ours and curl alternated in one run from the same
// server in this process: a 200 MiB body and a 10 KiB one. Our figures are the fetcher's thread
// (wall time and CPU time, the constructor's proxy discovery included); curl's are net of its
// process start: its wall time is its own transfer time (`-w %{time_total}`), its CPU time that
// of the fetch less that of `curl --version` (the process and its libraries started, no fetch). The fetcher's fixed 100 ms pause between
// the request and the first receive is the system's own: the figures "after_pause" leave it out.
// Ratios are ours / curl's, medians of the pairs.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchClip.h"
#include "ToolRun.h"
#include "net/CDownloadFile.h"
#include "platform/os/TempFiles.h"
#include "support/Loopback.h"

namespace {

using jovbench::ThreadCpuSeconds;

constexpr size_t kLargeBody = 200u * 1024 * 1024;
constexpr size_t kSmallBody = 10u * 1024;
constexpr double kMegabyte = 1024.0 * 1024.0;

const std::string& Body() {
  static const std::string body = [] {
    std::string bytes(kLargeBody, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 24);
    }
    return bytes;
  }();
  return body;
}

// Serves, one connection at a time, the first `n` bytes of the body for a request of "/n": the
// request is read up to its blank line, then the header and the body go out in large sends.
class BodyServer {
 public:
  BodyServer() {
    m_listener = jovtest::ListenOnLoopback(0, 4, m_port);
    if (m_listener < 0) return;
    m_thread = std::thread([this] { Serve(); });
  }
  ~BodyServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    close(m_listener);
  }
  BodyServer(const BodyServer&) = delete;
  BodyServer& operator=(const BodyServer&) = delete;

  std::string Url(size_t bytes) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + std::to_string(bytes);
  }
  bool IsListening() const { return m_port != 0; }

 private:
  void Serve() {
    while (!m_stop) {
      pollfd watch{m_listener, POLLIN, 0};
      if (poll(&watch, 1, 50) <= 0) continue;
      int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char chunk[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t got = recv(client, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        request.append(chunk, static_cast<size_t>(got));
      }
      const size_t slash = request.find('/');
      const size_t bytes =
          std::min(kLargeBody, static_cast<size_t>(std::strtoull(
                                   slash == std::string::npos ? "0" : &request[slash + 1],
                                   nullptr, 10)));
      const std::string header =
          "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n";
      if (SendAll(client, header.data(), header.size())) SendAll(client, Body().data(), bytes);
      close(client);
    }
  }
  static bool SendAll(int s, const char* data, size_t length) {
    size_t sent = 0;
    while (sent < length) {
      ssize_t put = send(s, data + sent, std::min<size_t>(length - sent, 1 << 20), MSG_NOSIGNAL);
      if (put <= 0) return false;
      sent += static_cast<size_t>(put);
    }
    return true;
  }

  int m_listener = -1;
  uint16_t m_port = 0;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
};

struct Sample {
  double seconds = 0;
  double cpuSeconds = 0;
};

std::optional<Sample> FetchOurs(const std::string& url, const std::string& local) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadCpuSeconds();
  CDownloadFile fetcher;
  const BOOL fetched = fetcher.Download(url.c_str(), local.c_str(), FALSE);
  Sample sample;
  sample.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  sample.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  unlink(local.c_str());
  if (!fetched) return std::nullopt;
  return sample;
}

std::optional<Sample> FetchCurl(const BodyServer& server, size_t bytes, const std::string& local) {
  std::optional<ToolRun> job =
      RunTool({"curl", "-s", "-o", local, "-w", "%{time_total}", server.Url(bytes)});
  unlink(local.c_str());
  std::optional<ToolRun> start = RunTool({"curl", "--version"});
  if (!job || !start) return std::nullopt;
  return Sample{std::strtod(job->output.c_str(), nullptr),
                std::max(0.0, job->cpuSeconds - start->cpuSeconds)};
}

void FetchAgainstCurl(benchmark::State& state, size_t bytes) {
  Body();
  BodyServer server;
  if (!server.IsListening()) return state.SkipWithError("no loopback listener");
  char folder[260];
  GetTempPathA(sizeof folder, folder);
  const std::string local = std::string(folder) + "fetch-bench.bin";
  const std::string url = server.Url(bytes);
  const bool curl = HaveTool("curl");
  std::vector<double> ours, oursCpu, theirs, theirsCpu;
  for (auto _ : state) {
    std::optional<Sample> mine = FetchOurs(url, local);
    if (!mine) return state.SkipWithError("the fetch failed");
    state.SetIterationTime(mine->seconds);
    ours.push_back(mine->seconds);
    oursCpu.push_back(mine->cpuSeconds);
    if (!curl) continue;
    std::optional<Sample> other = FetchCurl(server, bytes, local);
    if (!other) return state.SkipWithError("curl failed");
    theirs.push_back(other->seconds);
    theirsCpu.push_back(other->cpuSeconds);
  }
  const double megabytes = static_cast<double>(bytes) / kMegabyte;
  const double pause = CDownloadFile::kResponsePauseMs / 1000.0;
  const double mine = Median(ours), mineCpu = Median(oursCpu);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["ours_ms"] = mine * 1000;
  state.counters["ours_after_pause_ms"] = (mine - pause) * 1000;
  state.counters["ours_cpu_ms"] = mineCpu * 1000;
  state.counters["ours_MBps_after_pause"] = megabytes / (mine - pause);
  if (!curl) return;
  const double other = Median(theirs), otherCpu = Median(theirsCpu);
  state.counters["curl_net_ms"] = other * 1000;
  state.counters["curl_net_cpu_ms"] = otherCpu * 1000;
  state.counters["curl_net_MBps"] = megabytes / other;
  // Time: ours against curl's with the fixed pause added, and ours less the pause against curl's
  // (the pause runs on the layer's millisecond clock and may end up to 1 ms early, which shows
  // in a small fetch); CPU: ours against curl's.
  state.counters["time_ratio_vs_curl_plus_pause"] = mine / (other + pause);
  state.counters["time_ratio_after_pause"] = (mine - pause) / other;
  if (otherCpu > 0) state.counters["cpu_ratio"] = mineCpu / otherCpu;
}

void BM_Fetch200MiBAgainstCurl(benchmark::State& state) { FetchAgainstCurl(state, kLargeBody); }
void BM_Fetch10KiBAgainstCurl(benchmark::State& state) { FetchAgainstCurl(state, kSmallBody); }
BENCHMARK(BM_Fetch200MiBAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Fetch10KiBAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
