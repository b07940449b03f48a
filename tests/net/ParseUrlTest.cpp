// The fetcher's text work: splitting URLs and picking values out of headers, as tables.
#include <gtest/gtest.h>

#include "net/CDownloadFile.h"

namespace {

class FetcherTextTest : public ::testing::Test {
 protected:
  void SetUp() override { m_fetcher.SetProxy("", 0); }
  CDownloadFile m_fetcher;
};

TEST_F(FetcherTextTest, ParseUrlSplitsWebUrlsAndRefusesIncompleteOnes) {
  struct Case {
    const char* url;
    BOOL defaultPort;
    BOOL result;
    const char* scheme;
    const char* host;
    WORD port;
    const char* object;
    const char* query;
  } cases[] = {
      {"http://h:81/dir/a.jpg?x=1", TRUE, TRUE, "http", "h", 81, "dir/a.jpg", "?x=1"},
      {"HTTP://HOST/A.JPG", TRUE, TRUE, "HTTP", "HOST", 80, "A.JPG", ""},
      {"HTTP://HOST/A.JPG", FALSE, TRUE, "HTTP", "HOST", 0, "A.JPG", ""},
      {"Http://h\\dir\\sub\\a.bmp", TRUE, TRUE, "Http", "h", 80, "dir/sub/a.bmp", ""},
      // The port keeps its low 16 bits; text after the digits is ignored.
      {"http://h:65617/a", TRUE, TRUE, "http", "h", 81, "a", ""},
      {"http://h:81x/a", TRUE, TRUE, "http", "h", 81, "a", ""},
      {"http://h:/a", TRUE, TRUE, "http", "h", 0, "a", ""},
      // The query keeps the backslashes its slashes became.
      {"mms://h:1755/live/x?id=3/4", TRUE, TRUE, "mms", "h", 1755, "live/x", "?id=3\\4"},
      {"http://h/a?", TRUE, TRUE, "http", "h", 80, "a", "?"},
      // Nothing, or only a slash, after the host.
      {"http://h", TRUE, FALSE, "http", "", 0, "", ""},
      {"http://h/", TRUE, FALSE, "http", "h", 80, "", ""},
      {"http://h/?q", TRUE, FALSE, "http", "h", 80, "", "?q"},
      {"http://:81/a", TRUE, FALSE, "http", "", 81, "", ""},
      {"", TRUE, FALSE, "", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CString scheme, host, object, query;
    WORD port = 0;
    EXPECT_EQ(c.result,
              m_fetcher.ParseURL(c.url, scheme, host, port, object, query, c.defaultPort));
    EXPECT_EQ(c.scheme, scheme.str());
    EXPECT_EQ(c.host, host.str());
    EXPECT_EQ(c.port, port);
    EXPECT_EQ(c.object, object.str());
    EXPECT_EQ(c.query, query.str());
  }
}

TEST_F(FetcherTextTest, ParseUrlTakesTextWithoutSchemeAsALocalPathAndWritesNothing) {
  struct Case {
    const char* path;
    BOOL result;
  } cases[] = {
      {"C:\\pictures\\logos\\logo.jpg", TRUE},
      {"C:/pictures/logo", TRUE},
      {"logo.bmp", TRUE},
      {".bmp", TRUE},
      {"C:\\pictures\\", FALSE},
      {"C:", FALSE},
      {"http:/h/a.jpg", TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CString scheme, host, object, query;
    WORD port = 7;
    EXPECT_EQ(c.result, m_fetcher.ParseURL(c.path, scheme, host, port, object, query, TRUE));
    EXPECT_TRUE(scheme.IsEmpty() && host.IsEmpty() && object.IsEmpty() && query.IsEmpty());
    EXPECT_EQ(7, port);
  }
}

TEST_F(FetcherTextTest, GetHeaderValueSkipsSeparatorsAndStopsAtDelimiters) {
  struct Case {
    const char* key;
    const char* text;
    BOOL result;
    const char* value;  // nullptr: left as it was
  } cases[] = {
      {"Content-Length", "HTTP/1.0 200 OK\r\nContent-Length: 1234\r\n\r\n", TRUE, "1234"},
      {"PORT=", "PORT=1755&X=1", TRUE, "1755"},
      {"k", "k \t=:?;v,rest", TRUE, "v"},
      {"Host", "Host: a.example/b", TRUE, "a.example"},
      {"Key", "Key: ab cd", TRUE, "ab"},
      {"Key", "Key: 12", TRUE, "12"},
      // The first character after the separators is taken even when it is white space.
      {"Content-Length", "Content-Length:\r\n\r\n", TRUE, "\r"},
      {"Key", "Key: &x", TRUE, ""},
      {"Key", "Key:", TRUE, ""},
      // The key is found anywhere, and with its case.
      {"Length", "Content-Length: 9\r\n", TRUE, "9"},
      {"Content-Length", "content-length: 5\r\n", FALSE, nullptr},
      // A key at the very end empties the value and fails.
      {"Key", "abcKey", FALSE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CString value("before");
    EXPECT_EQ(c.result, m_fetcher.GetHeaderValue(c.key, c.text, value));
    EXPECT_EQ(c.value ? c.value : "before", value.str());
  }
}

}  // namespace
