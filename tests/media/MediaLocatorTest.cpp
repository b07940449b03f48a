// Which URI the graph opens for a locator: the system's streaming and live schemes become HTTP
// URLs in the case the user wrote, every other scheme is refused, and a source element may only
// run for HTTP(S) or a local file.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/MediaErrors.h"
#include "platform/media/MediaLocator.h"
#include "platform/os/CaseMemory.h"

namespace {

using plat::SourceKind;

// Each row gives a locator, the exact URI expected and the expected kind. The scheme decides both
// results, while the port and path pass through: IJLS gives https and LiveStream, but Ijs gives
// plain http and Network, so a final s does not by itself mean TLS.
TEST(MediaLocatorTest, StreamingAndLiveSchemesAreServedOverHttp) {
  struct Case {
    const char* locator;
    const char* uri;
    SourceKind kind;
  };
  const Case cases[] = {
      {"HTTP://127.0.0.1:8080/CLIP.OGV", "http://127.0.0.1:8080/CLIP.OGV", SourceKind::Network},
      {"https://host/a.ogv", "https://host/a.ogv", SourceKind::Network},
      {"MMS://HOST/SHOW.ASF", "http://HOST/SHOW.ASF", SourceKind::Network},
      {"msbd://host/show.asf", "http://host/show.asf", SourceKind::Network},
      {"IXS://HOST/A.ASF", "http://HOST/A.ASF", SourceKind::Network},
      {"Ijs://HOST/A.ASF", "http://HOST/A.ASF", SourceKind::Network},
      {"IJL://HOST:81/LIVE", "http://HOST:81/LIVE", SourceKind::LiveStream},
      {"ixl://host/live", "http://host/live", SourceKind::LiveStream},
      // What the rewriting of every "HTTP" makes of an https locator keeps its TLS.
      {"IXSS://127.0.0.1:28443/CLIP.MP4", "https://127.0.0.1:28443/CLIP.MP4", SourceKind::Network},
      {"mmss://host/show.asf", "https://host/show.asf", SourceKind::Network},
      {"IJLS://HOST/LIVE.IJL", "https://HOST/LIVE.IJL", SourceKind::LiveStream},
  };
  for (const Case& c : cases) {
    std::string uri;
    // Starts at a kind that no row expects, so a call that returned S_OK without setting it would
    // fail the comparison below.
    SourceKind kind = SourceKind::LocalFile;
    EXPECT_EQ(plat::UriFromLocator(c.locator, uri, kind), S_OK) << c.locator;
    EXPECT_EQ(uri, c.uri) << c.locator;
    EXPECT_EQ(kind, c.kind) << c.locator;
  }
}

TEST(MediaLocatorTest, TheUpperCasedLocatorOpensTheCaseTheUserWrote) {
  plat::RememberOriginalCase("IJL://HOST:81/STATION/Live.Ogg", "ijl://Host:81/Station/Live.Ogg");
  plat::RememberOriginalCase("MMS://HOST/CLIPS/A.ASF", "mms://host/Clips/a.asf");
  std::string uri;
  SourceKind kind = SourceKind::LocalFile;
  ASSERT_EQ(plat::UriFromLocator("IJL://HOST:81/STATION/Live.Ogg", uri, kind), S_OK);
  EXPECT_EQ(uri, "http://Host:81/Station/Live.Ogg");
  EXPECT_EQ(kind, SourceKind::LiveStream);
  // uri still holds the previous result here, so the exact match below also shows that a call
  // replaces the string rather than adding to it.
  ASSERT_EQ(plat::UriFromLocator("MMS://HOST/CLIPS/A.ASF", uri, kind), S_OK);
  EXPECT_EQ(uri, "http://host/Clips/a.asf");
  plat::RememberOriginalCase("IXSS://127.0.0.1:28443/CLIP.MP4", "ixss://127.0.0.1:28443/clip.mp4");
  ASSERT_EQ(plat::UriFromLocator("IXSS://127.0.0.1:28443/CLIP.MP4", uri, kind), S_OK);
  EXPECT_EQ(uri, "https://127.0.0.1:28443/clip.mp4");
}

TEST(MediaLocatorTest, ForeignSchemesAreAnUnknownProtocol) {
  // HTTPX shows that the whole scheme must match, not just its first letters. FILE is refused as a
  // locator even though IsAllowedSourceUri accepts a file URI in the test below.
  for (const char* locator :
       {"FILE:///etc/passwd", "rtsp://host/a", "udp://0.0.0.0:5000", "v4l2:///dev/video0", "fd://0",
        "ftp://host/a.ogv", "smb://host/share/a.ogv", "data://text/plain,x", "appsrc://", "HTTPX://host/a"}) {
    // A refused locator must leave the caller's string alone, which this marker text makes
    // visible.
    std::string uri = "unchanged";
    SourceKind kind = SourceKind::Network;
    EXPECT_EQ(plat::UriFromLocator(locator, uri, kind), INET_E_UNKNOWN_PROTOCOL) << locator;
    EXPECT_EQ(uri, "unchanged") << locator;
  }
}

TEST(MediaLocatorTest, OnlyHttpAndLocalFileSourcesMayRun) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  // These are finished URIs, not locators: mms is refused here although UriFromLocator accepts it,
  // because by this point it must already have become http. Case does not matter in the scheme,
  // but a bare path or an empty string has none and is refused.
  const Case cases[] = {
      {"http://host/a", true},  {"HTTPS://host/a", true},      {"file:///tmp/a.ogv", true},
      {"rtsp://host/a", false}, {"udp://0.0.0.0:5000", false}, {"v4l2:///dev/video0", false},
      {"fd://0", false},        {"mms://host/a", false},       {"", false},
      {"/tmp/a.ogv", false},    {"httpfoo://host/a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::IsAllowedSourceUri(c.uri), c.allowed) << c.uri;
}

}  // namespace
