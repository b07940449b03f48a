#pragma once
// Where the protocol's lines go: a reply to the client that asked, an event to every client.
// Standard output is the client kStandardInput (events reach it when asked for); socket clients
// come as the server accepts them, and each socket is owned here from then on. A client that has
// ended its requests is removed only once they are all answered (the UI thread serves the end of
// its requests in their turn), so a client that sends and then shuts its sending side down still
// gets its replies. A client that stops reading for kStallMs, or whose socket fails, gets nothing
// more (it is shut down; the server then sees its end) so that it cannot stall the player. Any
// thread; the socket table is guarded by m_mutex.
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/core/ThreadSafety.h"

#include "host/jovplayer/LineWriter.h"
#include "host/jovplayer/RequestQueue.h"

namespace jovplayer {

enum class StandardEvents { Printed, Kept };

class ClientOutputs {
 public:
  static constexpr int kStallMs = 2000;

  ClientOutputs(LineWriter& standardOutput, StandardEvents events)
      : m_standardOutput(standardOutput), m_standardEvents(events) {}
  // Closes the sockets of the clients never removed.
  ~ClientOutputs();
  ClientOutputs(const ClientOutputs&) = delete;
  ClientOutputs& operator=(const ClientOutputs&) = delete;

  // A socket client has come; its descriptor is closed by Remove. The server reads it until it
  // queues the client's end, or until the server ends and removes it itself.
  void Add(ClientId client, int fd);
  void Remove(ClientId client);

  // FALSE when the client is gone.
  BOOL Send(ClientId client, const nlohmann::json& line);
  void Broadcast(const nlohmann::json& line);
  bool Has(ClientId client);

 private:
  struct Socket {
    int fd = -1;
    bool writable = true;  // false once a write failed or stalled
  };

  // Writes the whole line, or shuts the client's socket down (m_mutex held).
  void WriteLocked(Socket& socket, const std::string& text) REQUIRES(m_mutex);

  LineWriter& m_standardOutput;
  const StandardEvents m_standardEvents;
  plat::Mutex m_mutex;
  std::map<ClientId, Socket> m_sockets GUARDED_BY(m_mutex);
};

}  // namespace jovplayer
