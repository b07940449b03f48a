#pragma once
// The proxy the process environment names for one URL, read the way curl and GStreamer's HTTP
// source read it: http_proxy for http (lower case only, as curl does, since a CGI server sets
// HTTP_PROXY from a request header), https_proxy or HTTPS_PROXY for https, then all_proxy or
// ALL_PROXY; no_proxy or NO_PROXY lists hosts (and their subdomains) that go direct, and "*" sends
// everything direct. Pure apart from reading the environment; any thread.
#include <optional>
#include <string>

#include "platform/core/Types.h"

struct ProxyServer {
  std::string host;
  WORD port = 0;
  // Credentials for Proxy-Authorization, percent-decoded; empty when the value gave none. The
  // password is never written to a trace.
  std::string user;
  std::string password;
};

// The proxy for a URL with this scheme ("http" or "https", any case) and host, or nullopt when
// it goes direct. A proxy value with a scheme other than http:// (a SOCKS or TLS proxy) is not
// served by the fetcher and counts as none.
std::optional<ProxyServer> ProxyFromEnvironment(const std::string& scheme,
                                                     const std::string& host);

// Whether a no_proxy list sends the host direct: "*", the host itself, or a domain it lies in
// (with or without a leading dot); entries are separated by commas or white space, compare
// ignoring case, and a ":port" after an entry is ignored.
bool IsExcludedByNoProxy(const std::string& noProxy, const std::string& host);

// Parses "[http://][user[:password]@]host[:port][/]"; the port defaults to 1080 as in curl.
std::optional<ProxyServer> ParseProxyValue(const std::string& value);
