#pragma once
// One HTTP/1.0 fetch into a local file over a TCP socket, or over TLS for an https URL (the
// server's certificate verified against the system's store, see FetchStream), directly or
// through a proxy: the one of the user's default browser (its settings read by every
// constructor, the browser itself looked up once per process, see BrowserChoiceCache), else the
// one the environment names for the URL (http_proxy, https_proxy, no_proxy), through which https
// goes by CONNECT. A fetcher lives for one fetch on its caller's stack and owns its transfer
// buffer, its socket and its file; fetchers share only that lookup, and the one thread that made
// a fetcher uses it.
#include <memory>

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/os/CFile.h"
#include "platform/os/WinSock.h"

class FetchStream;
struct ProxyServer;

class CDownloadFile {
 public:
  static constexpr int kTransferBufferSize = 65536;
  static constexpr int kReceiveBlockSize = 32768;
  static constexpr int kSocketBufferSize = 32768;
  static constexpr int kConnectAttempts = 6;
  static constexpr DWORD kRetryPauseMs = 100;
  static constexpr DWORD kResponsePauseMs = 100;
  static constexpr WORD kDefaultPort = 80;
  static constexpr WORD kDefaultTlsPort = 443;
  // Waiting for the server, per receive, send or connection attempt, unless
  // HKEY_CURRENT_USER\Software\JOV\JOVPlayer1\Settings\ReceiveTimeoutMs says otherwise (0: wait
  // for as long as the connection stays open).
  static constexpr DWORD kDefaultReceiveTimeoutMs = 30000;

  CDownloadFile();
  virtual ~CDownloadFile();
  CDownloadFile(const CDownloadFile&) = delete;
  CDownloadFile& operator=(const CDownloadFile&) = delete;

  // The port counts by its low 16 bits; an empty host or port 0 means no proxy.
  void SetProxy(CString strHost, int nPort);

  // Splits a URL into its parts; the outputs are only written, never cleared, so pass empty
  // strings. A text without "://" is a local path: TRUE when it names a file, and no output is
  // written. The object comes without its leading slash, the query with its question mark.
  BOOL ParseURL(CString strURL, CString& strScheme, CString& strHost, WORD& nPort,
                CString& strObject, CString& strQuery, BOOL bDefaultPort);

  // Whether an upper-cased locator names a web server the fetcher can ask ("HTTP:" or "HTTPS:").
  static BOOL IsWebLocator(const CString& strUpper);

  // A body longer than this many bytes fails the fetch, one with a longer Content-Length before
  // anything is stored; 0, as at construction, takes any length.
  void SetBodyLimit(long long nMaxBytes) { m_nBodyLimit = nMaxBytes; }
  // Whether the last Download failed because the body was longer than the limit.
  BOOL IsBodyTooLarge() const { return m_bBodyTooLarge; }

  // Fetches the URL into the file at the local path. TRUE when the body was stored, or at once
  // when bSkipIfPresent is set and the file exists. On FALSE nothing is left at the local path.
  BOOL Download(const char* pszURL, const char* pszLocalPath, BOOL bSkipIfPresent);

  // The value that follows the first occurrence of the key in the text (case-sensitive): after
  // any of " \t=:?;", the first character whatever it is unless it is a NUL, ",", "&" or "/",
  // then up to one of those or white space. FALSE, the value untouched, when the key is missing.
  // The playback engine reads locator parameters with the same rule.
  static BOOL GetHeaderValue(CString strKey, CString strText, CString& strValue);

  // Proxy discovery from the default browser's settings: TRUE when a proxy was found. The
  // outputs stay untouched when the browser has no proxy turned on.
  static BOOL DiscoverProxy(CString& strHost, CString& strPort);
  // The program that opens ".HTM" files; empty when there is none.
  static CString GetDefaultBrowser();
  // Depth-first below the folder, first match wins; names compare ignoring case, and links to
  // folders are not entered. An empty folder means the folder drive C: stands for.
  static BOOL FindFileInTree(const CString& strFileName, const CString& strDirectory,
                             CString& strFoundPath);
  // The value of the first line of a preferences file that holds the key; untouched when none.
  static BOOL ReadPrefValue(const CString& strPrefsFile, const CString& strKey, CString& strValue);

 private:
  // The steps of Download after the local-file check, each a way of failing.
  BOOL Fetch(const CString& strURL, const char* pszLocalPath);
  // Opens m_file on the local path without ever writing through a link: see the definition.
  BOOL OpenLocalFile(const char* pszLocalPath);
  // Receives into the transfer buffer up to the blank line after the header: the header's
  // length, or -1; `received` counts every byte that came, the first body bytes included.
  int ReceiveHeader(FetchStream& stream, int& received);
  // Stores the body in m_file: the bytes after the header in the buffer, then further blocks.
  BOOL ReceiveBody(FetchStream& stream, int headerLength, int received, long long length);
  // Asks the proxy to connect the stream through to the server (CONNECT), for TLS end to end.
  BOOL OpenTunnel(FetchStream& stream, const ProxyServer& proxy, const CString& strHost, WORD nPort);

  CFile m_file;
  std::unique_ptr<char[]> m_pTransferBuffer;
  CString m_strProxyHost;
  WORD m_nProxyPort = 0;
  BOOL m_bUseProxy = FALSE;
  long long m_nBodyLimit = 0;
  BOOL m_bBodyTooLarge = FALSE;
};
