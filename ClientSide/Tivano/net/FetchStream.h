#pragma once
// The byte stream of one fetch over a connected socket: plain TCP, or TLS once StartTls has
// verified the server. TLS is GnuTLS, the library glib-networking already brings for the media
// source, so both ends of the control trust the same way: the system's certificate store, plus
// the authorities of plat::ExtraAuthoritiesFile (JOV_CA_FILE, a test's own), and the server must
// prove the host name (or address) the URL gives. Owns its TLS session, not the socket; one thread uses it.
#include <gnutls/gnutls.h>

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/os/WinSock.h"

class FetchStream {
 public:
  explicit FetchStream(SOCKET s) : m_socket(s) {}
  ~FetchStream();
  FetchStream(const FetchStream&) = delete;
  FetchStream& operator=(const FetchStream&) = delete;

  // The TLS handshake with the server named `host`; on false `reason` says why in words a user
  // can act on (an unknown issuer, an expired certificate, a name that does not match ...), and
  // nothing more may be sent.
  bool StartTls(const std::string& host, std::string& reason);

  // Whether the bytes come through TLS; a plain stream's bytes are the socket's own.
  bool IsTls() const { return m_session != nullptr; }
  SOCKET Socket() const { return m_socket; }

  // Every byte or false.
  bool SendAll(const char* data, size_t length);
  // Bytes received, 0 when the server closed the connection, -1 when the receive failed or
  // timed out.
  int Receive(char* buffer, int count);

 private:
  bool IsWorthRetrying(int result) const;
  // The socket ends of the TLS session: recv and send with the socket's time-outs.
  static ssize_t Pull(gnutls_transport_ptr_t self, void* data, size_t size);
  static ssize_t Push(gnutls_transport_ptr_t self, const void* data, size_t size);
  void NoteSocketError();

  SOCKET m_socket;
  // Whether the last socket call of the session ended by the socket's time-out.
  bool m_socketTimedOut = false;
  gnutls_certificate_credentials_t m_credentials = nullptr;
  gnutls_session_t m_session = nullptr;
};
