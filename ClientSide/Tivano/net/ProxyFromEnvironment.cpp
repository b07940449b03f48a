/*
 * Picks a proxy for one URL from environment variables. ProxyFromEnvironment first lets the
 * no_proxy list send the host direct, then takes the first non-empty variable for the scheme, and
 * ParseProxyValue splits that value into host, port and credentials. Nothing is cached, so each
 * call sees the environment as it is then.
 */
#include "net/ProxyFromEnvironment.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/CaseFold.h"

namespace {

constexpr WORD kCurlDefaultProxyPort = 1080;

// An empty variable counts as unset, so the search moves on to the next name. The pointer belongs
// to the environment and is not to be freed or kept.
const char* FirstSet(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "p%40ss" becomes "p@ss"; a "%" without two hexadecimal digits after it is kept as it stands.
std::string PercentDecoded(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    int high = i + 2 < text.size() && text[i] == '%' ? HexDigit(text[i + 1]) : -1;
    int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::optional<ProxyServer> ParseProxyValue(const std::string& value) {
  std::string rest = value;
  const size_t schemeEnd = rest.find("://");
  if (schemeEnd != std::string::npos) {
    if (Lowered(rest.substr(0, schemeEnd)) != "http") return std::nullopt;
    rest = rest.substr(schemeEnd + 3);
  }
  rest = rest.substr(0, rest.find('/'));
  ProxyServer proxy;
  // The last "@" ends the credentials, so a raw "@" in a password stays in it. Decoding comes
  // after the splitting, so "me:a%3Ab" gives user "me" and password "a:b".
  const size_t at = rest.rfind('@');
  if (at != std::string::npos) {
    const std::string credentials = rest.substr(0, at);
    const size_t colon = credentials.find(':');
    proxy.user = PercentDecoded(credentials.substr(0, colon));
    if (colon != std::string::npos) proxy.password = PercentDecoded(credentials.substr(colon + 1));
    rest = rest.substr(at + 1);
  }
  const size_t colon = rest.rfind(':');
  proxy.host = rest.substr(0, colon);
  proxy.port = kCurlDefaultProxyPort;
  if (colon != std::string::npos) {
    const std::string port = rest.substr(colon + 1);
    char* end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    // Refuses "host:", "host:80x", "host:0" and "host:70000" alike, so the cast to WORD cannot
    // truncate.
    if (port.empty() || *end != '\0' || number <= 0 || number > 65535) return std::nullopt;
    proxy.port = static_cast<WORD>(number);
  }
  if (proxy.host.empty()) return std::nullopt;
  return proxy;
}

bool IsExcludedByNoProxy(const std::string& noProxy, const std::string& host) {
  const std::string wanted = Lowered(host);
  size_t start = 0;
  while (start < noProxy.size()) {
    size_t end = noProxy.find_first_of(", \t", start);
    if (end == std::string::npos) end = noProxy.size();
    std::string entry = Lowered(noProxy.substr(start, end - start));
    start = end + 1;
    if (entry == "*") return true;
    // An IPv6 entry is bracketed; anything else loses a ":port" suffix.
    if (!entry.empty() && entry[0] != '[') entry = entry.substr(0, entry.find(':'));
    if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
    if (wanted == entry) return true;
    if (wanted.size() > entry.size() &&
        wanted.compare(wanted.size() - entry.size(), entry.size(), entry) == 0 &&
        wanted[wanted.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

std::optional<ProxyServer> ProxyFromEnvironment(const std::string& scheme,
                                                     const std::string& host) {
  const char* noProxy = FirstSet({"no_proxy", "NO_PROXY"});
  if (noProxy && IsExcludedByNoProxy(noProxy, host)) return std::nullopt;
  const bool secure = plat::EqualsIgnoringCase(scheme, "https");
  const char* value = secure ? FirstSet({"https_proxy", "HTTPS_PROXY"}) : FirstSet({"http_proxy"});
  // Reached only when the scheme's own variable is unset or empty; one that is set but cannot be
  // parsed means direct, without trying all_proxy.
  if (!value) value = FirstSet({"all_proxy", "ALL_PROXY"});
  if (!value) return std::nullopt;
  return ParseProxyValue(value);
}
