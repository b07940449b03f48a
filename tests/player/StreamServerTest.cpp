// The streaming-server step's trace lines and slider flag, read back from the trace log.
#include "player/PlayerFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "control/CTivanoApp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace playertest;

// The log belongs to theApp, which outlives a test, so the constructor switches it on and the
// destructor switches it off again. Both change the flag under the log's own lock. Deleting the
// file first keeps lines of an earlier test out of the first TakeTrace.
class StreamServerTest : public PlayerTest {
 protected:
  StreamServerTest() {
    theApp.m_csLog.Lock();
    theApp.m_bLogInfo = TRUE;
    theApp.m_csLog.Unlock();
    std::filesystem::remove(kLog);
  }
  ~StreamServerTest() override {
    theApp.m_csLog.Lock();
    theApp.m_bLogInfo = FALSE;
    theApp.m_csLog.Unlock();
  }

  // The texts of the lines logged so far, without their time prefix; the log is emptied.
  std::vector<std::string> TakeTrace() {
    // Binary mode keeps the '\r' that ends each line, since getline takes away just the '\n'.
    std::ifstream in(kLog, std::ios::binary);
    std::vector<std::string> texts;
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_GE(line.size(), 30u);
      EXPECT_EQ(line.back(), '\r');
      // The first 29 characters are the prefix and the last is the '\r', so a line of 35
      // characters yields 5 of text. The minimum of 30 is a line with an empty text.
      texts.push_back(line.substr(29, line.size() - 30));
    }
    in.close();
    std::filesystem::remove(kLog);
    return texts;
  }

  static constexpr const char* kLog = "JOVPlayer1.log";
};

TEST_F(StreamServerTest, AStreamingLocatorTracesItsServerPortAndPath) {
  struct Row {
    const char* locator;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"mms://srv/dir/a.asf?port=1755&servermgr=mgr",
       {"MMS://SRV/DIR/A.ASF?PORT=1755&SERVERMGR=MGR", "MMS Server MGR, Port 1755, Path /DIR/A.ASF",
        "Real IP , FileExists 1"}},
      {"mms://srv/dir/a.asf", {"MMS://SRV/DIR/A.ASF", "MMS Server SRV, Port 8001, Path /DIR/A.ASF",
                               "Real IP , FileExists 1"}},
      {"http://host/music/b.wma?x=1", {"HTTP://HOST/MUSIC/B.WMA?X=1", "MMS Server HOST, Port 8001, Path /MUSIC/B.WMA",
                                       "Real IP , FileExists 1"}},
      {"mms://srv/c.wmv?port=x&servermgr=&y=1", {"MMS://SRV/C.WMV?PORT=X&SERVERMGR=&Y=1",
                                             "MMS Server , Port 0, Path /C.WMV", "Real IP , FileExists 1"}},
      // A password never reaches the log, whatever it holds.
      {"http://viewer:s3cretpw@127.0.0.1:8080/a.asf",
       {"HTTP://VIEWER:***@127.0.0.1:8080/A.ASF", "MMS Server VIEWER:***@127.0.0.1:8080, Port 8001, Path /A.ASF",
        "Real IP , FileExists 1"}},
      {"mms://viewer:pa/ss@srv/b.wmv?port=1755",
       {"MMS://VIEWER:***@SRV/B.WMV?PORT=1755", "MMS Server VIEWER:***@SRV, Port 1755, Path /B.WMV",
        "Real IP , FileExists 1"}},
      {"mms://srv/c.wma?servermgr=admin:p@ss@mgr",
       {"MMS://SRV/C.WMA?SERVERMGR=ADMIN:P@SS@MGR", "MMS Server ADMIN:***@MGR, Port 8001, Path /C.WMA",
        "Real IP , FileExists 1"}},
      {"http://host/page.html", {"HTTP://HOST/PAGE.HTML"}},
      {"C:\\Media\\clip.asf", {"C:\\MEDIA\\CLIP.ASF"}},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(m_player->CreateGraph());
    // A graph event has turned the seek bar off: only a streaming locator turns it on again.
    Raise({{EC_SLIDER, 0, 0}});
    ASSERT_FALSE(m_player->IsSliderEnabled());
    EXPECT_TRUE(m_player->ResolveStreamServer(row.locator));
    EXPECT_EQ(TakeTrace(), row.lines) << row.locator;
    EXPECT_EQ(m_player->IsSliderEnabled(), row.lines.size() == 3 ? TRUE : FALSE) << row.locator;
  }
}

TEST_F(StreamServerTest, AnOpenTracesTheLocatorThenWhatItOpens) {
  Open("mms://srv/dir/a.asf");
  // The trace upper-cases the locator, but the opening line keeps the caller's spelling.
  EXPECT_THAT(TakeTrace(), ElementsAre("MMS://SRV/DIR/A.ASF", "MMS Server SRV, Port 8001, Path /DIR/A.ASF",
                                       "Real IP , FileExists 1", "Opening : mms://srv/dir/a.asf"));
}

TEST_F(StreamServerTest, WithoutAGraphNothingIsLogged) {
  EXPECT_FALSE(m_player->ResolveStreamServer("mms://srv/dir/a.asf"));
  EXPECT_FALSE(m_player->OpenMedia("mms://srv/dir/a.asf"));
  EXPECT_THAT(TakeTrace(), IsEmpty());
  // The list covers both calls above: OpenMedia announces the opening before it fails.
  EXPECT_THAT(m_parent.notes, ElementsAre(N(PN_OPENING), N(PN_ERROR, 0)));
  EXPECT_STREQ(m_player->GetErrorText(), "File or Object not found");
}

}  // namespace
