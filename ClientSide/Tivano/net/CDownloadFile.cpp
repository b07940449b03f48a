#include "net/CDownloadFile.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "net/FetchStream.h"
#include "net/ProxyFromEnvironment.h"
#include "net/RequestTarget.h"
#include "net/SocketSplice.h"
#include "net/WriteTrace.h"
#include "platform/core/CancelToken.h"
#include "platform/core/CaseFold.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/os/CaseMemory.h"
#include "platform/os/FileSystem.h"
#include "platform/os/TempFiles.h"
#include "platform/os/WinSock.h"
#include "platform/reg/ProductSettings.h"

namespace {

// The platform's wsprintfA writes at most this many characters of the request.
constexpr size_t kMaxRequestLength = 1023;

// A socket that is closed however the fetch ends.
class Socket {
 public:
  Socket() = default;
  ~Socket() { Close(); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Not inherited by programs the process starts meanwhile (the browser lookup runs one).
  bool Create() {
    Close();
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_socket != INVALID_SOCKET;
  }
  void Close() {
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    m_socket = INVALID_SOCKET;
  }
  SOCKET Get() const { return m_socket; }

 private:
  SOCKET m_socket = INVALID_SOCKET;
};

DWORD ReceiveTimeoutMs() {
  return plat::ReadDwordSetting("ReceiveTimeoutMs", CDownloadFile::kDefaultReceiveTimeoutMs);
}

// Bounds every receive and send, and on Linux each connection attempt too, so a server that
// accepts and then stays silent cannot hold the caller for ever. 0 leaves the socket unbounded.
bool SetTimeouts(SOCKET s, DWORD timeoutMs) {
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(timeoutMs / 1000);
  limit.tv_usec = static_cast<suseconds_t>((timeoutMs % 1000) * 1000);
  return setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
         setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

bool SetBufferSize(SOCKET s, int option) {
  int size = CDownloadFile::kSocketBufferSize;
  return setsockopt(s, SOL_SOCKET, option, &size, sizeof size) == 0;
}

// A dotted address first, else the first IPv4 address the name resolves to. getaddrinfo stands
// in for gethostbyname, whose static result would not be safe with fetches on two threads.
std::optional<in_addr> ResolveIPv4(const CString& name) {
  in_addr address{};
  address.s_addr = inet_addr(name);
  if (address.s_addr != INADDR_NONE) return address;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return address;
}

bool Connect(const Socket& s, const sockaddr_in& peer) {
  return connect(s.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
}

// Up to kConnectAttempts attempts, each after the first on a new socket (not bound again) and
// kRetryPauseMs after the one before. The pauses run on the layer's clock, and a cancelled thread
// stops trying at once.
bool ConnectWithRetries(Socket& s, const sockaddr_in& peer, DWORD timeoutMs) {
  bool connected = Connect(s, peer);
  for (int attempt = 1; !connected && attempt < CDownloadFile::kConnectAttempts; ++attempt) {
    Sleep(CDownloadFile::kRetryPauseMs);
    if (plat::IsCurrentThreadCancelled() || !s.Create() || !SetTimeouts(s.Get(), timeoutMs))
      return false;
    connected = Connect(s, peer);
  }
  return connected;
}

// "host" for the default port of the scheme, else "host:port": the Host header and the
// absolute URI a proxy is asked for both carry the port, so a server on any port is reached.
std::string Authority(const CString& host, WORD port, WORD defaultPort) {
  return port == defaultPort ? host.str() : plat::FormatText("%s:%u", host, port);
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    encoded += kDigits[(group >> 18) & 63];
    encoded += kDigits[(group >> 12) & 63];
    encoded += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    encoded += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return encoded;
}

// The proxy's credentials as a header line, or nothing when it asked for none.
std::string ProxyAuthorization(const ProxyServer& proxy) {
  if (proxy.user.empty()) return {};
  return "Proxy-Authorization: Basic " + Base64(proxy.user + ":" + proxy.password) + "\r\n";
}

// A proxy's answer to CONNECT: only a 200 opens the tunnel.
bool IsTunnelOpen(const CString& header) {
  const int space = header.Find(' ');
  return header.Left(5) == "HTTP/" && space > 0 && header.Mid(space + 1, 4) == "200 ";
}

}  // namespace

CDownloadFile::CDownloadFile() : m_pTransferBuffer(std::make_unique<char[]>(kTransferBufferSize)) {
  WSADATA data;
  WSAStartup(0x0101, &data);
  CString strHost;
  CString strPort;
  DiscoverProxy(strHost, strPort);
  SetProxy(strHost, static_cast<int>(std::strtol(strPort, nullptr, 10)));
}

CDownloadFile::~CDownloadFile() { WSACleanup(); }

void CDownloadFile::SetProxy(CString strHost, int nPort) {
  auto port = static_cast<WORD>(nPort);
  if (strHost.IsEmpty() || port == 0) {
    m_strProxyHost.Empty();
    m_nProxyPort = 0;
    m_bUseProxy = FALSE;
    return;
  }
  m_strProxyHost = strHost;
  m_nProxyPort = port;
  m_bUseProxy = TRUE;
}

BOOL CDownloadFile::Download(const char* pszURL, const char* pszLocalPath, BOOL bSkipIfPresent) {
  m_bBodyTooLarge = FALSE;
  if (!pszURL || !pszLocalPath) return FALSE;
  CFileStatus status;
  if (bSkipIfPresent && CFile::GetStatus(pszLocalPath, status)) return TRUE;
  // The system hands on locators upper-cased; web servers here tell case apart, so the locator is
  // fetched as it was first given.
  std::optional<std::string> original = plat::LookupOriginalCase(pszURL);
  if (Fetch(original ? CString(*original) : CString(pszURL), pszLocalPath)) return TRUE;
  // Nothing stays behind for a failed fetch, neither the name reserved for it nor a partial body:
  // no caller uses the file after FALSE.
  m_file.Close();
  DeleteFileA(pszLocalPath);
  return FALSE;
}

BOOL CDownloadFile::Fetch(const CString& strURL, const char* pszLocalPath) {
  CString strScheme, strHost, strObject, strQuery;
  WORD nPort = 0;
  // A local path parses, but names no server to ask.
  if (!ParseURL(strURL, strScheme, strHost, nPort, strObject, strQuery, FALSE) || strHost.IsEmpty())
    return FALSE;
  // A host that would change the request's lines names no server anyway.
  if (!IsRequestableHost(strHost.str())) return FALSE;
  // The query as the URL gives it (ParseURL's copy has its slashes turned), sent with the path.
  const std::string target = EncodeRequestTarget(
      strObject.str() + strURL.str().substr(strURL.str().size() - strQuery.str().size()));
  const bool secure = plat::EqualsIgnoringCase(strScheme.str(), "https");
  const WORD defaultPort = secure ? kDefaultTlsPort : kDefaultPort;
  if (nPort == 0) nPort = defaultPort;
  // The browser's proxy first; without one, the proxy the environment names for this URL, the
  // one the media source goes through too.
  std::optional<ProxyServer> proxy;
  if (m_bUseProxy) proxy = ProxyServer{m_strProxyHost.str(), m_nProxyPort, {}, {}};
  else proxy = ProxyFromEnvironment(strScheme.str(), strHost.str());
  const std::string authority = Authority(strHost, nPort, defaultPort);
  // Over TLS the proxy only carries the tunnel, so the request itself is the direct form.
  const bool absoluteForm = proxy && !secure;
  std::string requestLine =
      absoluteForm ? plat::FormatText("GET http://%s/%s HTTP/1.0\r\n", authority, target)
                   : plat::FormatText("GET /%s HTTP/1.0\r\n", target);
  // The request line is formatted whole, so that its length is known: the platform's wsprintfA
  // would cut it at 1,023 characters with its blank line, and a request line cut short asks for
  // another object. One that does not fit is refused before anything is sent.
  if (requestLine.size() + 2 > kMaxRequestLength) return FALSE;
  // Every request names its host, which name-based servers need and HTTP/1.0 servers ignore.
  const std::string request = requestLine + "Host: " + authority + "\r\n" +
                              (absoluteForm ? ProxyAuthorization(*proxy) : std::string()) + "\r\n";

  const DWORD timeoutMs = ReceiveTimeoutMs();
  Socket s;
  if (!s.Create() || !SetTimeouts(s.Get(), timeoutMs)) return FALSE;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = 0;
  if (bind(s.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR)
    return FALSE;

  std::optional<in_addr> address = ResolveIPv4(proxy ? CString(proxy->host) : strHost);
  if (!address) return FALSE;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr = *address;
  peer.sin_port = htons(proxy ? proxy->port : nPort);
  if (!ConnectWithRetries(s, peer, timeoutMs)) return FALSE;
  if (!SetBufferSize(s.Get(), SO_RCVBUF) || !SetBufferSize(s.Get(), SO_SNDBUF)) return FALSE;

  FetchStream stream(s.Get());
  if (secure && proxy && !OpenTunnel(stream, *proxy, strHost, nPort)) return FALSE;
  if (secure) {
    std::string reason;
    if (!stream.StartTls(strHost.str(), reason)) {
      // The one failure the user can act on, so it is said, in the trace.
      WriteTrace(plat::FormatText("TLS connection to %s refused: %s", authority, reason).c_str());
      return FALSE;
    }
  }
  if (!stream.SendAll(request.data(), request.size())) return FALSE;
  Sleep(kResponsePauseMs);

  int received = 0;
  int headerLength = ReceiveHeader(stream, received);
  if (headerLength < 0) return FALSE;
  const char* buffer = m_pTransferBuffer.get();
  CString strHeader(buffer, static_cast<int>(strnlen(buffer, static_cast<size_t>(headerLength))));
  if (strHeader.Find("200 OK\r\n") < 0) return FALSE;
  CString strLength;
  GetHeaderValue("Content-Length", strHeader, strLength);
  const long long length = std::strtoll(strLength, nullptr, 10);
  if (m_nBodyLimit > 0 && length > m_nBodyLimit) {
    m_bBodyTooLarge = TRUE;
    return FALSE;
  }
  if (!OpenLocalFile(pszLocalPath) || !ReceiveBody(stream, headerLength, received, length)) return FALSE;
  m_file.Close();
  return TRUE;
}

// The proxy connects the socket through to the server; the port is always named, as CONNECT
// has no default. Nothing may follow the proxy's answer before the TLS handshake.
BOOL CDownloadFile::OpenTunnel(FetchStream& stream, const ProxyServer& proxy, const CString& strHost,
                               WORD nPort) {
  const std::string target = plat::FormatText("%s:%u", strHost, nPort);
  const std::string request = "CONNECT " + target + " HTTP/1.0\r\nHost: " + target + "\r\n" +
                              ProxyAuthorization(proxy) + "\r\n";
  if (!stream.SendAll(request.data(), request.size())) return FALSE;
  int received = 0;
  const int headerLength = ReceiveHeader(stream, received);
  if (headerLength < 0 || received != headerLength) return FALSE;
  return IsTunnelOpen(CString(m_pTransferBuffer.get(), headerLength));
}

// The header, with a NUL after it always in the buffer; a header that fills the buffer before
// its blank line fails as a closed connection does.
int CDownloadFile::ReceiveHeader(FetchStream& stream, int& received) {
  char* buffer = m_pTransferBuffer.get();
  std::memset(buffer, 0, kTransferBufferSize);
  received = 0;
  for (;;) {
    int room = std::min(kTransferBufferSize - 1 - received, kReceiveBlockSize);
    if (room == 0) return -1;
    int got = stream.Receive(buffer + received, room);
    if (got <= 0) return -1;
    int searchFrom = std::max(0, received - 3);
    received += got;
    const void* blankLine =
        memmem(buffer + searchFrom, static_cast<size_t>(received - searchFrom), "\r\n\r\n", 4);
    if (blankLine) return static_cast<int>(static_cast<const char*>(blankLine) - buffer) + 4;
  }
}

// With a length, exactly that many bytes make the body: fewer is a failed fetch and anything
// after them is not written. Without one (0 or less), the body is what came with the header and,
// when something did, one more block.
BOOL CDownloadFile::ReceiveBody(FetchStream& stream, int headerLength, int received, long long length) {
  char* buffer = m_pTransferBuffer.get();
  const bool lengthKnown = length > 0;
  // Without a length the count starts at 0 whatever the header said: a negative one would make
  // "one more block" depend on its value, and the most negative one overflows as it counts down.
  long long remaining = lengthKnown ? length : 0;
  long long stored = 0;
  auto store = [&](const char* data, int count) {
    long long wanted = lengthKnown ? std::min<long long>(count, remaining) : count;
    remaining -= count;
    if (wanted <= 0) return true;
    stored += wanted;
    if (m_nBodyLimit > 0 && stored > m_nBodyLimit) {
      m_bBodyTooLarge = TRUE;
      return false;
    }
    return m_file.Write(data, static_cast<UINT>(wanted)) != FALSE;
  };
  if (!store(buffer + headerLength, received - headerLength)) return FALSE;
  // A plain body of known length goes from the socket to the file inside the kernel; what the
  // file does not take that way comes through the buffer below.
  if (lengthKnown && !stream.IsTls() && remaining > 0) {
    SocketSplice splice;
    while (remaining > 0) {
      long long moved = splice.Move(stream.Socket(), m_file.m_hFile, remaining);
      if (moved == SocketSplice::kNotSpliced) break;
      if (moved <= 0) return FALSE;
      remaining -= moved;
      stored += moved;
    }
  }
  while (lengthKnown ? remaining > 0 : remaining != 0) {
    int got = stream.Receive(buffer, kReceiveBlockSize);
    if (got <= 0) break;
    if (!store(buffer, got)) return FALSE;
    if (remaining <= 0) break;
  }
  return !(lengthKnown && remaining > 0);
}

// The local file is normally the one MakeTempFileName reserved. It is opened without creating or
// emptying anything through its name, and only once the open file is known to be the very entry
// the name stands for (not what a link there points to) is it emptied and written, so a link put
// at the name cannot make the fetch overwrite another file. A missing file is made exclusively.
BOOL CDownloadFile::OpenLocalFile(const char* pszLocalPath) {
  std::string created;
  int made = plat::CreateExclusiveFile(pszLocalPath, created);
  if (made != 0 && made != EEXIST) return FALSE;
  if (!m_file.Open(pszLocalPath, CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeBinary))
    return FALSE;
  struct stat opened {};
  struct stat named {};
  bool same = fstat(m_file.m_hFile, &opened) == 0 && lstat(m_file.GetFilePath(), &named) == 0 &&
              S_ISREG(named.st_mode) && opened.st_dev == named.st_dev &&
              opened.st_ino == named.st_ino;
  // An empty file is not truncated again: on some file systems (ext4) a truncation to 0 makes
  // the close start writing the whole new body out at once, on the fetcher's time.
  if (!same || (opened.st_size != 0 && !m_file.SetLength(0))) {
    m_file.Close();
    return FALSE;
  }
  return TRUE;
}
