#pragma once
// The few Windows Sockets names the system's fetcher is written with, as thin inline stand-ins on
// POSIX sockets: a SOCKET is a descriptor, and the socket library needs no start-up here, so
// WSAStartup and WSACleanup only report success. Everything else is plain POSIX. Safe from any
// thread.
#include <unistd.h>

#include "platform/core/Types.h"

typedef int SOCKET;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
};

inline int WSAStartup(WORD versionRequested, WSADATA* data) {
  if (data) {
    data->wVersion = versionRequested;
    data->wHighVersion = versionRequested;
  }
  return 0;
}

inline int WSACleanup() { return 0; }

inline int closesocket(SOCKET s) { return close(s); }
