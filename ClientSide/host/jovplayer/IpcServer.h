#pragma once
// The protocol on a Unix domain socket, for programs that attach to a running player: every
// client that connects is one more source of requests, read on the server's thread and queued
// with the client's number, its end after its last request; its replies and the events go out
// through ClientOutputs, which owns its socket. The socket file is made owner-only (it
// controls the player) and removed when the server goes. Opened before anything else of the run
// (a path it cannot have stops the run early), started once the container's window is there,
// destroyed on the UI thread.
#include <sys/types.h>

#include <string>
#include <thread>

#include "host/jovplayer/ClientOutputs.h"
#include "host/jovplayer/RequestQueue.h"
#include "host/jovplayer/StopPipe.h"

namespace jovplayer {

class IpcServer {
 public:
  IpcServer(std::string path, ClientOutputs& outputs) : m_path(std::move(path)), m_outputs(outputs) {}
  ~IpcServer();
  IpcServer(const IpcServer&) = delete;
  IpcServer& operator=(const IpcServer&) = delete;

  // Listens at the path: a socket file nobody listens on is replaced; anything else there (a
  // player listening, a file that is not a socket) is left alone and refused. FALSE with `error`
  // saying why.
  BOOL Open(std::string& error);
  // Accepts clients and queues their requests; `queue` outlives the server.
  BOOL Start(RequestQueue& queue);

 private:
  BOOL TakeOverPath(std::string& error);
  void Run();

  const std::string m_path;
  ClientOutputs& m_outputs;
  RequestQueue* m_queue = nullptr;  // set by Start, before the thread
  int m_listener = -1;
  // The socket file this server made, so that exit removes it and not a newer one at its path.
  dev_t m_device = 0;
  ino_t m_inode = 0;
  StopPipe m_stop;  // wakes the server to end
  std::thread m_thread;
};

}  // namespace jovplayer
