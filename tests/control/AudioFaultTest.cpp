// The control on a machine where no audio output opens: a clip with sound still opens and plays
// to its end on the graph's clocked stand-in, the control's trace log says why it is silent, and
// the volume still answers.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "control/CTivanoApp.h"
#include "control/RealMediaFixture.h"
#include "support/TestSandbox.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AudioFaultTest : public controltest::RealMediaHost {
 protected:
  void SetUp() override {
    RealMediaHost::SetUp();
    SetLogging(TRUE);
  }
  void TearDown() override { SetLogging(FALSE); }
  static void SetLogging(BOOL on) {
    theApp.m_csLog.Lock();
    theApp.m_bLogInfo = on;
    theApp.m_csLog.Unlock();
  }
  // The control writes its trace log into the current directory, the sandbox's.
  static std::string LogPath() { return jovtest::SandboxDir() + "/cwd/JOVPlayer1.log"; }
  static std::string ReadLog() {
    std::ifstream file(LogPath(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The open, start and end of playback as the host saw them, in order.
  std::vector<std::string> Milestones() const {
    std::vector<std::string> milestones;
    for (const std::string& event : m_seen)
      for (const char* name : {"Opening(", "Open(", "Play(", "Finished(", "Errors("})
        if (event.rfind(name, 0) == 0) milestones.push_back(event);
    return milestones;
  }
};

TEST_F(AudioFaultTest, AClipWithSoundPlaysToItsEndWhenNoAudioOutputOpens) {
  const char* const sinks[] = {
      "alsasink device=nonexistent",  // a sound device that is not there
      "alsasink device= ! ! )",       // a description that does not parse
  };
  for (const char* sink : sinks) {
    SCOPED_TRACE(sink);
    setenv("JOV_AUDIO_SINK", sink, 1);
    std::remove(LogPath().c_str());
    m_seen.clear();
    Create({{"ShowErrorPopup", CComVariant(false)}});
    EXPECT_EQ(CallLong("Open", {CComVariant(Media("tone.ogg").c_str())}), 1);
    ASSERT_TRUE(WaitFor("Play()")) << ::testing::PrintToString(m_seen);
    EXPECT_NEAR(Call("GetDuration").dblVal, 3.0, 0.2);
    Put("Volume", CComVariant(30L));
    EXPECT_EQ(GetText("Volume"), "30");
    // The last moments are enough to show that the silent output keeps time up to the end.
    EXPECT_EQ(CallLong("SetPos", {CComVariant(2.7)}), 0);
    ASSERT_TRUE(WaitFor("Finished()", 10000)) << ::testing::PrintToString(m_seen);
    EXPECT_THAT(Milestones(), ElementsAre("Opening(TONE.OGG)", "Open(TONE.OGG)", "Play()", "Finished()"));
    EXPECT_THAT(ReadLog(), HasSubstr("No audio output could be opened: playing on without sound\r\n"));
    Destroy();
  }
}

}  // namespace
