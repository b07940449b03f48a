// The GStreamer graph's audio on real media, recorded by a sink that writes what reaches it: the
// two programs of dual-mono MPEG audio and their switching while playing, balance, volume,
// media without audio or without MPEG audio, and playing on when no audio output opens.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CoreTestSupport.h"
#include "media/NotifyWindow.h"
#include "media/RecordedAudio.h"
#include "media/TestMedia.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/core/Clock.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/MediaTrace.h"
#include "support/TestSandbox.h"

namespace {

using mediatest::NotifyWindow;
using mediatest::RecordedAudio;
using mediatest::TestMediaDir;

// The two programs of dualmono.mp2 are told apart by their tones: the tests expect 440 when the
// left program is chosen and 880 when the right one is.
constexpr double k440 = 440, k880 = 880;

class GstAudioTest : public coretest::WatchedTest {
 protected:
  void SetUp() override { ASSERT_FALSE(TestMediaDir().empty()); }
  void TearDown() override { unsetenv("JOV_AUDIO_SINK"); }

  static std::string Media(const char* name) { return TestMediaDir() + "/" + name; }

  // A graph whose audio is recorded into a fresh file, with the medium rendered.
  void Render(const char* medium, bool clocked) {
    m_recording = jovtest::SandboxDir() + "/recording-" + std::to_string(++m_recordings) + ".raw";
    RenderInto(medium, mediatest::RecordingSinkDescription(m_recording, clocked));
  }

  void RenderInto(const char* medium, const std::string& sink) {
    setenv("JOV_AUDIO_SINK", sink.c_str(), 1);
    m_graph.Release();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&m_graph)),
              S_OK);
    ASSERT_EQ(m_graph.QueryInterface(&m_audio), S_OK);
    ASSERT_EQ(m_graph->RenderFile(Media(medium).c_str(), nullptr), S_OK);
  }

  // Plays the rendered medium to its end and releases the graph, which closes the recording.
  RecordedAudio PlayToEnd() {
    // The window is new for each playback, so the count of messages in the loop below can start at
    // one.
    NotifyWindow window;
    CComPtr<IMediaEventEx> events;
    CComPtr<IMediaControl> control;
    EXPECT_EQ(m_graph.QueryInterface(&events), S_OK);
    EXPECT_EQ(m_graph.QueryInterface(&control), S_OK);
    // The window is registered before Run, because an unclocked sink may reach the end almost at
    // once and its message must have somewhere to go.
    EXPECT_EQ(events->SetNotifyWindow(window.Handle(), mediatest::kGraphNotify, 0), S_OK);
    EXPECT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // Each round waits for one more message than the last and then empties the queue. Events other
    // than EC_COMPLETE are taken and dropped, and a message whose event was already taken merely
    // costs another round.
    for (size_t notified = 1; code != EC_COMPLETE; ++notified) {
      window.PumpUntil(notified);
      while (code != EC_COMPLETE && events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      }
    }
    // Any interface still held keeps the graph alive and the recording open, so all four
    // references go before the file is read. Callers must likewise release interfaces they queried
    // themselves before calling PlayToEnd.
    events.Release();
    control.Release();
    m_audio.Release();
    m_graph.Release();
    return RecordedAudio(m_recording);
  }

  // Needs a rendered graph. If the filter is missing, the failure is recorded and a null pointer
  // comes back, which is why callers assert the result before using it.
  CComPtr<IMpegAudioDecoder> Decoder() {
    CComPtr<IBaseFilter> filter;
    EXPECT_EQ(m_graph->FindFilterByName("MPEG Audio Decoder", &filter), S_OK);
    CComPtr<IMpegAudioDecoder> decoder;
    if (filter) {
      EXPECT_EQ(filter.QueryInterface(&decoder), S_OK);
    }
    return decoder;
  }

  // Set by Render and read by PlayToEnd, so it names the latest recording only.
  std::string m_recording;
  int m_recordings = 0;
  CComPtr<IGraphBuilder> m_graph;
  CComPtr<IBasicAudio> m_audio;
};

TEST_F(GstAudioTest, DualMonoProgramsSwitchWhilePlaying) {
  // The sink is clocked so that playback takes real time; an unclocked one could finish before the
  // switch below is made.
  Render("dualmono.mp2", true);
  CComPtr<IMpegAudioDecoder> decoder = Decoder();
  ASSERT_TRUE(decoder);
  // A mode outside the known ones is refused, and the valid choice that follows must still be
  // accepted.
  EXPECT_EQ(decoder->put_DualMode(3), E_INVALIDARG);
  // Chosen before Run, so the recording holds the first program alone from its start.
  ASSERT_EQ(decoder->put_DualMode(AM_MPEG_AUDIO_DUAL_LEFT), S_OK);
  CComPtr<IMediaPosition> position;
  ASSERT_EQ(m_graph.QueryInterface(&position), S_OK);
  CComPtr<IMediaControl> control;
  ASSERT_EQ(m_graph.QueryInterface(&control), S_OK);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // Half-way through, the second program takes over.
  REFTIME now = 0;
  while (SUCCEEDED(position->get_CurrentPosition(&now)) && now < 1.4) Sleep(20);
  ASSERT_EQ(decoder->put_DualMode(AM_MPEG_AUDIO_DUAL_RIGHT), S_OK);
  // These three would keep the graph alive past PlayToEnd, and the recording would be read before
  // it was closed.
  decoder.Release();
  position.Release();
  control.Release();
  // The graph is already running here; PlayToEnd calls Run again, accepts any success code and
  // waits for the end.
  const RecordedAudio audio = PlayToEnd();
  ASSERT_GT(audio.Seconds(), 2.5);
  // A single program must be heard on both speakers, so each channel is checked for the chosen
  // tone and for the absence of the other.
  for (int channel : {0, 1}) {
    SCOPED_TRACE(channel);
    // This window ends at 0.9 s, well ahead of the switch at about 1.4 s.
    EXPECT_GT(audio.ToneLevel(channel, k440, 0.3, 0.9), 0.1);
    EXPECT_LT(audio.ToneLevel(channel, k880, 0.3, 0.9), 0.01);
    const double end = audio.Seconds();
    // The window is counted back from the recorded length: a recording of 3.0 s is measured from
    // 2.3 to 2.9 s, which leaves time after the switch for audio already queued to play out.
    EXPECT_GT(audio.ToneLevel(channel, k880, end - 0.7, end - 0.1), 0.1);
    EXPECT_LT(audio.ToneLevel(channel, k440, end - 0.7, end - 0.1), 0.01);
  }
}

TEST_F(GstAudioTest, DualMonoProgramsPlayMixedOnBothSpeakersByDefault) {
  Render("dualmono.mp2", false);
  const RecordedAudio audio = PlayToEnd();
  ASSERT_GT(audio.Seconds(), 2.5);
  // With both channels nearly identical, looking for the two tones on channel 0 is enough.
  EXPECT_LT(audio.ChannelDifference(0, audio.Seconds()), 0.001);
  // The bound is half that for a single program, which leaves room for each tone being quieter in
  // the mix.
  EXPECT_GT(audio.ToneLevel(0, k440, 0.5, 2.5), 0.05);
  EXPECT_GT(audio.ToneLevel(0, k880, 0.5, 2.5), 0.05);
  // Choosing both again after a single program mixes them again.
  Render("dualmono.mp2", false);
  CComPtr<IMpegAudioDecoder> decoder = Decoder();
  ASSERT_TRUE(decoder);
  ASSERT_EQ(decoder->put_DualMode(AM_MPEG_AUDIO_DUAL_RIGHT), S_OK);
  ASSERT_EQ(decoder->put_DualMode(AM_MPEG_AUDIO_DUAL_MERGE), S_OK);
  decoder.Release();
  const RecordedAudio again = PlayToEnd();
  EXPECT_LT(again.ChannelDifference(0, again.Seconds()), 0.001);
  EXPECT_GT(again.ToneLevel(1, k440, 0.5, 2.5), 0.05);
}

TEST_F(GstAudioTest, BalanceAndVolumeShapeWhatReachesTheSink) {
  struct Case {
    LONG volume;
    LONG balance;
    // Volume and balance count hundredths of a decibel, so -600 is -6 dB, or 10^(-6/20) = 0.501. A
    // negative balance lowers the right side and a positive one the left, on top of the volume:
    // volume -600 with balance 10000 gives 0 and 0.501.
    double left;  // expected level of each side, relative to full level
    double right;
  };
  const Case cases[] = {
      {0, 0, 1, 1},        {0, -10000, 1, 0}, {0, 10000, 0, 1},        {-600, 0, 0.501, 0.501},
      {0, -600, 1, 0.501}, {-10000, 0, 0, 0}, {-600, 10000, 0, 0.501},
  };
  // Taken from the first case, which must therefore stay the one with volume 0 and balance 0.
  // Later levels are divided by it, so the loudness of the medium itself does not matter.
  double full = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance);
    Render("tone.ogg", false);
    ASSERT_EQ(m_audio->put_Volume(c.volume), S_OK);
    ASSERT_EQ(m_audio->put_Balance(c.balance), S_OK);
    const RecordedAudio audio = PlayToEnd();
    ASSERT_GT(audio.Seconds(), 2.5);
    const double left = audio.Level(0, 0.5, 2.5), right = audio.Level(1, 0.5, 2.5);
    if (full == 0) full = left;  // the first case plays at full level
    // Stops the test on a silent recording before the divisions below.
    ASSERT_GT(full, 0.1);
    EXPECT_NEAR(left / full, c.left, 0.02);
    EXPECT_NEAR(right / full, c.right, 0.02);
  }
}

TEST_F(GstAudioTest, OutOfRangeLevelsAreRefusedAndLeaveTheLevel) {
  Render("tone.ogg", false);
  // The refused values lie one step outside the ranges, which are -10000 to 0 for volume and
  // -10000 to 10000 for balance.
  EXPECT_EQ(m_audio->put_Volume(1), E_INVALIDARG);
  EXPECT_EQ(m_audio->put_Volume(-10001), E_INVALIDARG);
  EXPECT_EQ(m_audio->put_Balance(10001), E_INVALIDARG);
  EXPECT_EQ(m_audio->put_Balance(-10001), E_INVALIDARG);
  const RecordedAudio audio = PlayToEnd();
  // Equal sides show that neither refused balance took effect, and the level check after it that
  // the sound was not muted.
  EXPECT_NEAR(audio.Level(0, 0.5, 2.5), audio.Level(1, 0.5, 2.5), 0.001);
  EXPECT_GT(audio.Level(0, 0.5, 2.5), 0.1);
}

TEST_F(GstAudioTest, OnlyMpegAudioHasTheMpegDecoderAndOnlyAudioTakesTheAudioCalls) {
  CComPtr<IBaseFilter> filter;
  Render("tone.ogg", false);
  EXPECT_EQ(m_graph->FindFilterByName("MPEG Audio Decoder", &filter), VFW_E_NOT_FOUND);
  EXPECT_FALSE(filter);
  Render("dualmono.mp2", false);
  EXPECT_EQ(m_graph->FindFilterByName("MPEG Audio Decoder", &filter), S_OK);
  filter.Release();
  // The name must match in case as well.
  EXPECT_EQ(m_graph->FindFilterByName("mpeg audio decoder", &filter), VFW_E_NOT_FOUND);
  EXPECT_EQ(m_graph->FindFilterByName("Video Renderer", &filter), VFW_E_NOT_FOUND);

  Render("video-only.ogv", false);
  // Zero is a valid level, so this refusal comes from the medium having no audio and not from the
  // value.
  EXPECT_EQ(m_audio->put_Volume(0), E_NOTIMPL);
  EXPECT_EQ(m_audio->put_Balance(0), E_NOTIMPL);
  EXPECT_EQ(m_graph->FindFilterByName("MPEG Audio Decoder", &filter), VFW_E_NOT_FOUND);

  // A graph that has rendered nothing answers the audio calls like one whose medium has no audio.
  CComPtr<IBasicAudio> unrendered;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IBasicAudio,
                             reinterpret_cast<void**>(&unrendered)),
            S_OK);
  EXPECT_EQ(unrendered->put_Volume(0), E_NOTIMPL);
}

// The output takes every channel the medium has: nothing is mixed down before it. The balance
// fades every channel of the quieter side and leaves the centre and the bass as they are.
TEST_F(GstAudioTest, SurroundKeepsItsChannelsAndTheBalanceFadesAWholeSide) {
  constexpr int kChannels = 6;  // front left, front right, centre, bass, rear left, rear right
  struct Case {
    LONG balance;
    bool heard[kChannels];
  };
  const Case cases[] = {{0, {true, true, true, true, true, true}},
                        {-10000, {true, false, true, true, true, false}},
                        {10000, {false, true, true, true, false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    m_recording = jovtest::SandboxDir() + "/recording-" + std::to_string(++m_recordings) + ".raw";
    // Any channel count at 16 bits: the file's size tells how many reached the sink.
    RenderInto("surround.wav", "audioconvert ! audio/x-raw,format=S16LE,rate=44100,layout=interleaved ! "
                               "filesink sync=false location=" + m_recording);
    ASSERT_EQ(m_audio->put_Balance(c.balance), S_OK);
    PlayToEnd();
    const std::vector<unsigned char> bytes = mediatest::ReadFileBytes(m_recording);
    const size_t frames = bytes.size() / (2 * kChannels);
    EXPECT_NEAR(static_cast<double>(frames) / RecordedAudio::kRate, 1.0, 0.05) << bytes.size() << " bytes";
    ASSERT_GT(frames, 0u);
    // The frames that had passed before the balance was set, while the medium prerolled, are
    // left out, as the levels of the tests above leave them out.
    const size_t first = frames * 3 / 10, last = frames * 9 / 10;
    for (int channel = 0; channel < kChannels; ++channel) {
      double sum = 0;
      for (size_t frame = first; frame < last; ++frame) {
        int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + (frame * kChannels + channel) * 2, 2);
        sum += (sample / 32768.0) * (sample / 32768.0);
      }
      const double level = std::sqrt(sum / static_cast<double>(last - first));
      if (c.heard[channel])
        EXPECT_GT(level, 0.1) << "channel " << channel;
      else
        EXPECT_LT(level, 0.001) << "channel " << channel;
    }
  }
}

// The trace writer is a plain function and can capture nothing, so the texts gather here and are
// cleared before each case.
std::vector<std::string> g_traced;
void RecordTrace(const char* text) { g_traced.emplace_back(text); }

TEST_F(GstAudioTest, PlaysOnWithAClockedSinkWhenNoAudioOutputOpens) {
  struct Case {
    const char* sink;  // JOV_AUDIO_SINK, or null for the machine's own output
    bool traced;       // whether the fallback must be traced
  };
  const Case cases[] = {
      // A sink that cannot open what it writes to fails the way a missing sound device does.
      {"filesink location=/nonexistent-folder/audio.raw", true},
      {"no-such-element", true},
      // The machine's own output plays, or falls back when it has no sound device.
      {nullptr, false},
  };
  const plat::MediaTraceWriter previous = plat::SetMediaTraceWriter(&RecordTrace);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sink ? c.sink : "autoaudiosink");
    g_traced.clear();
    if (c.sink)
      setenv("JOV_AUDIO_SINK", c.sink, 1);
    else
      unsetenv("JOV_AUDIO_SINK");
    CComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    EXPECT_EQ(graph->RenderFile(Media("tone.ogg").c_str(), nullptr), S_OK);
    const std::vector<std::string> fallback = {"No audio output could be opened: playing on without sound"};
    // A forced fallback must trace exactly this one line. The machine's own output may trace
    // nothing, but if it traces at all it must be the same single line.
    if (c.traced || !g_traced.empty()) {
      EXPECT_EQ(g_traced, fallback);
    }
    CComPtr<IBasicAudio> audio;
    ASSERT_EQ(graph.QueryInterface(&audio), S_OK);
    // The volume is still accepted after a fallback, unlike on a medium without audio, where it
    // answers E_NOTIMPL.
    EXPECT_EQ(audio->put_Volume(-600), S_OK);
    CComPtr<IMediaControl> control;
    ASSERT_EQ(graph.QueryInterface(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    OAFilterState state = 0;
    // Waits up to ten seconds for the change of state to finish; S_OK means that it did.
    EXPECT_EQ(control->GetState(10000, &state), S_OK);
    EXPECT_EQ(state, State_Running);
  }
  plat::SetMediaTraceWriter(previous);
}

}  // namespace
