#pragma once
// Where the protocol's lines go: a reply to the client that asked, an event to every client.
// Standard output is the client kStandardInput (events reach it when asked for); socket clients
// come and go as the server accepts them and sees them leave. A client that stops reading for
// kStallMs, or whose socket fails, is dropped (shut down; the server then closes it) so that it
// cannot stall the player. Any thread; the socket table is guarded by m_mutex.
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "host/jovplayer/LineWriter.h"
#include "host/jovplayer/RequestQueue.h"

namespace jovplayer {

enum class StandardEvents { Printed, Kept };

class ClientOutputs {
 public:
  static constexpr int kStallMs = 2000;

  ClientOutputs(LineWriter& standardOutput, StandardEvents events)
      : m_standardOutput(standardOutput), m_standardEvents(events) {}

  // The server's side: a socket client has come (its descriptor stays the server's), or gone.
  void Add(ClientId client, int fd);
  void Remove(ClientId client);

  // FALSE when the client is gone.
  BOOL Send(ClientId client, const nlohmann::json& line);
  void Broadcast(const nlohmann::json& line);
  bool Has(ClientId client);

 private:
  // Writes the whole line or drops the client (m_mutex held).
  void WriteLocked(std::map<ClientId, int>::iterator client, const std::string& text);

  LineWriter& m_standardOutput;
  const StandardEvents m_standardEvents;
  std::mutex m_mutex;
  std::map<ClientId, int> m_sockets;  // guarded by m_mutex
};

}  // namespace jovplayer
