#include "platform/media/MediaLocator.h"

#include <sys/stat.h>

#include <cctype>

#include "platform/core/CaseFold.h"
#include "platform/media/GstHandles.h"
#include "platform/media/MediaErrors.h"
#include "platform/os/CaseMemory.h"
#include "platform/os/Paths.h"

namespace plat {

namespace {

// The scheme of "scheme://rest", or empty when the locator has none. A scheme is at least two
// characters, so "C://x" stays a drive path.
std::string_view SchemeOf(std::string_view locator) {
  const size_t end = locator.find("://");
  if (end == std::string_view::npos || end < 2) return {};
  const std::string_view scheme = locator.substr(0, end);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
  }
  return scheme;
}

struct SchemeRoute {
  const char* scheme;
  const char* uriScheme;  // what GStreamer is handed instead
  SourceKind kind;
};

// Every scheme the system hands the graph, and the HTTP form its server answers on.
constexpr SchemeRoute kRoutes[] = {
    {"HTTP", "http", SourceKind::Network},   {"HTTPS", "https", SourceKind::Network},
    {"MMS", "http", SourceKind::Network},    {"MSBD", "http", SourceKind::Network},
    {"IXS", "http", SourceKind::Network},    {"IJS", "http", SourceKind::Network},
    {"IJL", "http", SourceKind::LiveStream}, {"IXL", "http", SourceKind::LiveStream},
    // The system rewrites every "HTTP" of a locator, so an https one reaches here as MMSS, IXSS
    // or IJLS: the same forms, served over TLS.
    {"MMSS", "https", SourceKind::Network},  {"IXSS", "https", SourceKind::Network},
    {"IJLS", "https", SourceKind::LiveStream},
};

const SchemeRoute* RouteFor(std::string_view scheme) {
  for (const SchemeRoute& route : kRoutes)
    if (EqualsIgnoringCase(scheme, route.scheme)) return &route;
  return nullptr;
}

}  // namespace

HRESULT UriFromLocator(std::string_view locator, std::string& uri, SourceKind& kind) {
  const std::string_view scheme = SchemeOf(locator);
  if (!scheme.empty()) {
    const SchemeRoute* route = RouteFor(scheme);
    if (!route) return INET_E_UNKNOWN_PROTOCOL;
    // The system upper-cases what it was given; servers are case-sensitive, so open the form
    // the user wrote, after its own scheme.
    const std::string original = LookupOriginalCase(locator).value_or(std::string(locator));
    const size_t rest = original.find("://");
    if (rest == std::string::npos) return INET_E_UNKNOWN_PROTOCOL;
    uri = std::string(route->uriScheme) + original.substr(rest);
    kind = route->kind;
    return S_OK;
  }
  const std::string path = ResolvePath(locator);
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return VFW_E_NOT_FOUND;
  GCharPtr fileUri(gst_filename_to_uri(path.c_str(), nullptr));
  if (!fileUri) return VFW_E_NOT_FOUND;
  uri = fileUri.get();
  kind = SourceKind::LocalFile;
  return S_OK;
}

bool IsAllowedSourceUri(std::string_view uri) {
  const std::string_view scheme = SchemeOf(uri);
  return EqualsIgnoringCase(scheme, "HTTP") || EqualsIgnoringCase(scheme, "HTTPS") ||
         EqualsIgnoringCase(scheme, "FILE");
}

}  // namespace plat
