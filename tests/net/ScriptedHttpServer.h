#pragma once
// A loopback HTTP server whose answers each test scripts: it listens on 127.0.0.1, serves one
// connection at a time, records the exact bytes of each request up to its blank line, and then
// plays the script: sends (one send each, so the test decides how the answer is cut), pauses, a
// wait for the client to close, and at the end an early close. Its own thread serves; the test
// thread scripts it and reads the records. Pauses are real time and end early when the server
// stops.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jovtest {

struct ServerStep {
  enum class Kind { Send, Pause, AwaitClientClose };
  Kind kind;
  std::string bytes;
  int ms = 0;

  static ServerStep Send(std::string bytes) { return {Kind::Send, std::move(bytes), 0}; }
  static ServerStep Pause(int ms) { return {Kind::Pause, {}, ms}; }
  // Waits until the client has closed the connection, at most a few seconds, so whatever the
  // script sends next can only reach a client that goes on reading past where it should stop.
  static ServerStep AwaitClientClose() { return {Kind::AwaitClientClose, {}, 0}; }
};

class ScriptedHttpServer {
 public:
  // Port 0 takes a free one. A port that cannot be had leaves the server not listening.
  explicit ScriptedHttpServer(uint16_t port = 0);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  bool IsListening() const { return m_listener >= 0; }
  uint16_t Port() const { return m_port; }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path) const;

  // The script that every later connection plays; the connection is closed after its last step.
  void SetScript(std::vector<ServerStep> steps);
  std::vector<std::string> Requests() const;
  int Connections() const;

 private:
  void Serve();
  void Play(int client, const std::vector<ServerStep>& script);
  // Real-time wait that ends early when the server stops; false when it stopped.
  bool WaitMs(int ms);

  int m_listener = -1;
  int m_wake = -1;  // an eventfd that ends the accept loop's poll when the server stops
  uint16_t m_port = 0;
  std::thread m_thread;

  mutable std::mutex m_lock;
  std::condition_variable m_stopped;
  // --- The following fields are guarded by m_lock.
  bool m_stop = false;
  std::vector<ServerStep> m_script;
  std::vector<std::string> m_requests;
  int m_connections = 0;
};

// The status line, the headers given (each ending in CR LF) and the blank line.
std::string HttpHeader(const std::string& statusLine, const std::string& headers = "");

// A port on 127.0.0.1 that nothing listens on: taken from the system and given back at once.
uint16_t ClosedPort();

}  // namespace jovtest
