#pragma once
// A loopback server for the fetcher's fuzz target: each connection gets its request read up to
// the blank line and is then answered with the bytes the fuzzer set, cut into pieces of the size
// it set, and closed. The server's own thread serves; the fuzzer's thread sets the answer before
// each fetch. Stopped and joined when destroyed.
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace jovfuzz {

class ReplayServer {
 public:
  ReplayServer();
  ~ReplayServer();
  ReplayServer(const ReplayServer&) = delete;
  ReplayServer& operator=(const ReplayServer&) = delete;

  uint16_t Port() const { return m_port; }
  // A piece size of 0 sends the answer in one go.
  void SetAnswer(std::string bytes, size_t pieceSize);

 private:
  void Serve();
  void Answer(int client);

  int m_listener = -1;
  uint16_t m_port = 0;
  std::thread m_thread;

  std::mutex m_lock;
  // --- The following fields are guarded by m_lock.
  std::string m_answer;
  size_t m_pieceSize = 0;
  bool m_stop = false;
};

}  // namespace jovfuzz
