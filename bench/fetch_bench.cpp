// Fetch speed over loopback: a 200 MB body from a server in this process, fetched by the
// fetcher and, in the same run and from the same server, by `curl -o`. Reported per fetch:
// throughput (MB/s) and CPU time of the fetching side (the fetcher's thread; curl's process),
// and the ratio of the two throughputs when curl is there. The fetcher's time includes its fixed
// 100 ms pause between the request and the first receive; a second figure leaves it out.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "net/CDownloadFile.h"
#include "platform/os/Process.h"
#include "platform/os/TempFiles.h"
#include "support/Loopback.h"

namespace {

constexpr size_t kBodySize = 200u * 1024 * 1024;
constexpr double kMegabyte = 1024.0 * 1024.0;

const std::string& Body() {
  static const std::string body = [] {
    std::string bytes(kBodySize, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 24);
    }
    return bytes;
  }();
  return body;
}

// Serves the body to every connection, one at a time: the request is read up to its blank line,
// then the header and the body go out in large sends.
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

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/big.bin"; }
  bool IsListening() const { return m_port != 0; }

 private:
  void Serve() {
    const std::string header =
        "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(kBodySize) + "\r\n\r\n";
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
      if (SendAll(client, header.data(), header.size()))
        SendAll(client, Body().data(), Body().size());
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

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool HaveCurl() {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "";
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(':', start);
    std::string folder =
        list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!folder.empty() && access((folder + "/curl").c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

void BM_Fetch200MBAgainstCurl(benchmark::State& state) {
  Body();
  BodyServer server;
  if (!server.IsListening()) {
    state.SkipWithError("no loopback listener");
    return;
  }
  char folder[260];
  GetTempPathA(sizeof folder, folder);
  const std::string local = std::string(folder) + "fetch-bench.bin";
  const std::string url = server.Url();
  const bool curl = HaveCurl();
  double fetchSeconds = 0, fetchCpu = 0, curlSeconds = 0, curlCpu = 0;
  for (auto _ : state) {
    CDownloadFile fetcher;
    fetcher.SetProxy("", 0);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuSeconds();
    BOOL fetched = fetcher.Download(url.c_str(), local.c_str(), FALSE);
    double cpu = ThreadCpuSeconds() - cpuStart;
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    unlink(local.c_str());
    if (!fetched) {
      state.SkipWithError("the fetch failed");
      return;
    }
    state.SetIterationTime(elapsed.count());
    fetchSeconds += elapsed.count();
    fetchCpu += cpu;

    if (!curl) continue;
    double childStart = ChildrenCpuSeconds();
    auto curlStart = std::chrono::steady_clock::now();
    auto child = plat::Process::Start({"curl", "-s", "-o", local, url});
    bool ok = child && child->Wait(INFINITE) && child->ExitCode() == 0u;
    std::chrono::duration<double> curlElapsed = std::chrono::steady_clock::now() - curlStart;
    unlink(local.c_str());
    if (!ok) {
      state.SkipWithError("curl failed");
      return;
    }
    curlSeconds += curlElapsed.count();
    curlCpu += ChildrenCpuSeconds() - childStart;
  }
  const double fetches = static_cast<double>(state.iterations());
  const double megabytes = static_cast<double>(kBodySize) / kMegabyte * fetches;
  state.SetBytesProcessed(static_cast<int64_t>(kBodySize) * state.iterations());
  state.counters["fetch_MBps"] = megabytes / fetchSeconds;
  state.counters["fetch_cpu_ms"] = fetchCpu * 1000 / fetches;
  // The same fetches without the fixed pause before the first receive.
  const double pauseSeconds = CDownloadFile::kResponsePauseMs / 1000.0;
  state.counters["fetch_MBps_after_pause"] = megabytes / (fetchSeconds - pauseSeconds * fetches);
  if (curl && curlSeconds > 0) {
    state.counters["curl_MBps"] = megabytes / curlSeconds;
    state.counters["curl_cpu_ms"] = curlCpu * 1000 / fetches;
    state.counters["ratio_vs_curl"] = curlSeconds / fetchSeconds;
  }
}
BENCHMARK(BM_Fetch200MBAgainstCurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
