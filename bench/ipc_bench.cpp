// How fast the container's request readers take one very long line, with a short request after
// it: a line within the bound (taken whole and queued) and one far over it (refused and skipped
// to its newline), through standard input's reader on a pipe and through the socket server.
// Bytes per second is the figure; the time to the last request of the stream grows with the
// line's length alone when the reading is linear.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "host/jovplayer/ClientOutputs.h"
#include "host/jovplayer/IpcServer.h"
#include "host/jovplayer/LineAssembler.h"
#include "host/jovplayer/LineWriter.h"
#include "host/jovplayer/RequestQueue.h"
#include "host/jovplayer/RequestReader.h"
#include "support/TestSandbox.h"

namespace {

using jovplayer::QueuedRequest;

const std::string kShortRequest = R"({"command": ["get_property", "Volume"], "request_id": 1})";

// The stream a client writes: `lineBytes` of one line, its newline, the short request.
std::string Stream(size_t lineBytes) { return std::string(lineBytes, 'x') + "\n" + kShortRequest + "\n"; }

void WriteAll(int fd, const std::string& text) {
  for (size_t written = 0; written < text.size();) {
    const ssize_t sent = write(fd, text.data() + written, text.size() - written);
    if (sent <= 0) return;
    written += static_cast<size_t>(sent);
  }
}

// Takes requests until the short one has come; false when the long line came out wrongly.
bool WaitForShortRequest(jovplayer::RequestQueue& queue, size_t lineBytes) {
  bool longLineRight = false;
  for (;;) {
    std::optional<QueuedRequest> request = queue.Take();
    // The end of an earlier client of the server may come first.
    if (!request || request->endOfInput) {
      std::this_thread::yield();
      continue;
    }
    if (request->line == kShortRequest) return longLineRight;
    longLineRight = lineBytes > jovplayer::kMaxRequestLine ? request->tooLong : request->line.size() == lineBytes;
  }
}

void BM_StandardInputLongLine(benchmark::State& state) {
  const size_t lineBytes = static_cast<size_t>(state.range(0));
  const std::string stream = Stream(lineBytes);
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) return state.SkipWithError("no pipe");
    // No window: the queue's announcements go to the reading thread's own queue, unread.
    jovplayer::RequestQueue queue(nullptr);
    {
      jovplayer::RequestReader reader(fds[0], queue);
      reader.Start();
      std::thread writer([&] {
        WriteAll(fds[1], stream);
        close(fds[1]);
      });
      const bool right = WaitForShortRequest(queue, lineBytes);
      writer.join();
      if (!right) state.SkipWithError("the long line was not read as it should be");
    }
    close(fds[0]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_SocketLongLine(benchmark::State& state) {
  const size_t lineBytes = static_cast<size_t>(state.range(0));
  const std::string stream = Stream(lineBytes);
  const std::string path = jovtest::SandboxDir() + "/bench.sock";
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  jovplayer::LineWriter out(nowhere);
  jovplayer::ClientOutputs outputs(out, jovplayer::StandardEvents::Kept);
  jovplayer::RequestQueue queue(nullptr);
  jovplayer::IpcServer server(path, outputs);
  std::string error;
  if (!server.Open(error) || !server.Start(queue)) return state.SkipWithError(error.c_str());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  for (auto _ : state) {
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      return state.SkipWithError("the server does not accept");
    std::thread writer([&] { WriteAll(client, stream); });
    const bool right = WaitForShortRequest(queue, lineBytes);
    writer.join();
    close(client);
    if (!right) state.SkipWithError("the long line was not read as it should be");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  std::fclose(nowhere);
}

// Just within the bound, and 64 times over it.
BENCHMARK(BM_StandardInputLongLine)->Arg(jovplayer::kMaxRequestLine)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SocketLongLine)->Arg(jovplayer::kMaxRequestLine)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
