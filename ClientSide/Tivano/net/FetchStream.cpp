#include "net/FetchStream.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/os/TrustedAuthorities.h"

namespace {

bool IsAddressLiteral(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// What the verification found, in GnuTLS's own sentences ("The certificate is NOT trusted. The
// certificate issuer is unknown.").
std::string VerificationReason(gnutls_session_t session) {
  const unsigned status = gnutls_session_get_verify_cert_status(session);
  gnutls_datum_t text{};
  if (status == 0 ||
      gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) < 0)
    return "the server's certificate could not be verified";
  std::string reason(reinterpret_cast<const char*>(text.data), text.size);
  gnutls_free(text.data);
  return reason;
}

}  // namespace

FetchStream::~FetchStream() {
  if (m_session) {
    // A polite close; the socket's own time-outs bound it.
    gnutls_bye(m_session, GNUTLS_SHUT_WR);
    gnutls_deinit(m_session);
  }
  if (m_credentials) gnutls_certificate_free_credentials(m_credentials);
}

bool FetchStream::StartTls(const std::string& host, std::string& reason) {
  if (gnutls_certificate_allocate_credentials(&m_credentials) < 0) {
    reason = "TLS is not available";
    return false;
  }
  // A machine without a store still trusts the extra authorities, and one with neither fails
  // the verification below rather than trusting anything.
  gnutls_certificate_set_x509_system_trust(m_credentials);
  const char* extra = plat::ExtraAuthoritiesFile();
  if (extra &&
      gnutls_certificate_set_x509_trust_file(m_credentials, extra, GNUTLS_X509_FMT_PEM) < 0) {
    reason = std::string("the trusted authorities in ") + extra + " cannot be read";
    return false;
  }
  if (gnutls_init(&m_session, GNUTLS_CLIENT) < 0 || gnutls_set_default_priority(m_session) < 0 ||
      gnutls_credentials_set(m_session, GNUTLS_CRD_CERTIFICATE, m_credentials) < 0) {
    reason = "TLS is not available";
    return false;
  }
  // Server names go out for name-based hosts; an address literal is never sent as one.
  if (!IsAddressLiteral(host))
    gnutls_server_name_set(m_session, GNUTLS_NAME_DNS, host.data(), host.size());
  gnutls_session_set_verify_cert(m_session, host.c_str(), 0);
  gnutls_transport_set_ptr(m_session, this);
  gnutls_transport_set_pull_function(m_session, &FetchStream::Pull);
  gnutls_transport_set_push_function(m_session, &FetchStream::Push);
  int result;
  do {
    m_socketTimedOut = false;
    result = gnutls_handshake(m_session);
  } while (IsWorthRetrying(result));
  if (result == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) {
    reason = VerificationReason(m_session);
  } else if (result < 0) {
    reason = std::string("the TLS handshake failed: ") + gnutls_strerror(result);
  }
  if (result < 0) {
    gnutls_deinit(m_session);
    m_session = nullptr;
    return false;
  }
  return true;
}

bool FetchStream::SendAll(const char* data, size_t length) {
  size_t sent = 0;
  while (sent < length) {
    ssize_t put;
    if (m_session) {
      m_socketTimedOut = false;
      put = gnutls_record_send(m_session, data + sent, length - sent);
      if (IsWorthRetrying(static_cast<int>(put))) continue;
    } else {
      // No SIGPIPE when the server has gone: the failed send is the answer.
      put = send(m_socket, data + sent, length - sent, MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
    }
    if (put <= 0) return false;
    sent += static_cast<size_t>(put);
  }
  return true;
}

int FetchStream::Receive(char* buffer, int count) {
  for (;;) {
    if (m_session) {
      m_socketTimedOut = false;
      ssize_t got = gnutls_record_recv(m_session, buffer, static_cast<size_t>(count));
      if (IsWorthRetrying(static_cast<int>(got))) continue;
      // A server that closes without its close notification has still ended the body.
      if (got == GNUTLS_E_PREMATURE_TERMINATION) return 0;
      return got < 0 ? -1 : static_cast<int>(got);
    }
    ssize_t got = recv(m_socket, buffer, static_cast<size_t>(count), 0);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<int>(got);
  }
}

// GnuTLS answers "again" both when the socket's time-out ran out and when it has only dealt with
// a record of its own (a TLS 1.3 session ticket); only the second is worth another call.
bool FetchStream::IsWorthRetrying(int result) const {
  return result == GNUTLS_E_INTERRUPTED || (result == GNUTLS_E_AGAIN && !m_socketTimedOut);
}

ssize_t FetchStream::Pull(gnutls_transport_ptr_t self, void* data, size_t size) {
  auto* stream = static_cast<FetchStream*>(self);
  ssize_t got;
  do {
    got = recv(stream->m_socket, data, size, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) stream->NoteSocketError();
  return got;
}

ssize_t FetchStream::Push(gnutls_transport_ptr_t self, const void* data, size_t size) {
  auto* stream = static_cast<FetchStream*>(self);
  ssize_t put;
  do {
    // No SIGPIPE when the server has gone: the failed send is the answer.
    put = send(stream->m_socket, data, size, MSG_NOSIGNAL);
  } while (put < 0 && errno == EINTR);
  if (put < 0) stream->NoteSocketError();
  return put;
}

void FetchStream::NoteSocketError() {
  const int error = errno;
  m_socketTimedOut = error == EAGAIN || error == EWOULDBLOCK;
  gnutls_transport_set_errno(m_session, error);
}
