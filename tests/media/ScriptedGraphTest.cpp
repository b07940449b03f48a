// The scripted filter graph as code under test meets it: made through CoCreateInstance, every
// interface reached by QueryInterface, each call answered from the script and logged.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/media/FilterGraph.h"
#include "support/graph/ScopedScriptedGraph.h"

namespace {

using ::testing::ElementsAre;
using plat::GraphAnswer;
using plat::GraphCall;
using plat::GraphScript;

// Creation goes through COM, so the scripted graph installed at that moment answers. EXPECT_EQ
// records a failure without ending the test, so the returned pointer can be null.
CComPtr<IGraphBuilder> MakeGraph() {
  CComPtr<IGraphBuilder> graph;
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph)),
            S_OK);
  return graph;
}

// m_script is declared first because m_installed is built from it. Members are destroyed in
// reverse order, so the installation ends while the fixture still holds the script.
class ScriptedGraphTest : public testing::Test {
 protected:
  std::shared_ptr<GraphScript> m_script = std::make_shared<GraphScript>();
  plat::ScopedScriptedGraph m_installed{m_script};
};

TEST_F(ScriptedGraphTest, EveryInterfaceComesFromTheGraphAndSharesItsIdentity) {
  CComPtr<IGraphBuilder> graph = MakeGraph();
  ASSERT_TRUE(graph);
  CComPtr<IUnknown> identity;
  ASSERT_EQ(graph.QueryInterface(&identity), S_OK);

  // The engine reaches the renderers through IMediaControl, not only through the builder.
  CComPtr<IMediaControl> control;
  ASSERT_EQ(graph.QueryInterface(&control), S_OK);
  const IID asked[] = {IID_IFilterGraph, IID_IGraphBuilder, IID_IMediaControl, IID_IMediaEvent,
                       IID_IMediaEventEx, IID_IMediaPosition, IID_IBasicAudio, IID_IBasicVideo,
                       IID_IVideoWindow};
  // COM gives one IUnknown pointer per object whichever interface is asked, so equal pointers
  // prove that these nine interfaces belong to one graph.
  for (const IID& iid : asked) {
    void* raw = nullptr;
    ASSERT_EQ(control->QueryInterface(iid, &raw), S_OK) << plat::GuidToString(iid);
    CComPtr<IUnknown> part;
    // QueryInterface has already counted this reference; Attach takes it over without adding
    // another.
    part.Attach(static_cast<IUnknown*>(raw));
    CComPtr<IUnknown> same;
    ASSERT_EQ(part.QueryInterface(&same), S_OK);
    EXPECT_EQ(same.operator IUnknown*(), identity.operator IUnknown*()) << plat::GuidToString(iid);
  }
  // Starts non-null, so the check below can tell a cleared pointer from an untouched one.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(control->QueryInterface(IID_IMpegAudioDecoder, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ScriptedGraphTest, IdentifiersAreAllDistinct) {
  const IID ids[] = {CLSID_FilterGraph, IID_IBaseFilter, IID_IFilterGraph, IID_IGraphBuilder,
                     IID_IMediaControl, IID_IMediaPosition, IID_IMediaEvent, IID_IMediaEventEx,
                     IID_IBasicAudio, IID_IBasicVideo, IID_IVideoWindow, IID_IMpegAudioDecoder};
  // Starting j past i compares each pair once, 66 pairs for twelve identifiers, and never an
  // identifier with itself.
  for (size_t i = 0; i < std::size(ids); ++i)
    for (size_t j = i + 1; j < std::size(ids); ++j)
      EXPECT_NE(ids[i], ids[j]) << plat::GuidToString(ids[i]);
}

TEST_F(ScriptedGraphTest, AnswersComeFromTheQueueInOrderThenFromTheDefault) {
  CComPtr<IGraphBuilder> graph = MakeGraph();
  CComPtr<IMediaControl> control;
  ASSERT_EQ(graph.QueryInterface(&control), S_OK);

  m_script->Queue(GraphCall::Run, E_FAIL);
  m_script->Queue(GraphCall::Run, S_FALSE);
  GraphAnswer refused;
  refused.hr = VFW_E_WRONG_STATE;
  // Setting the default does not displace answers already queued: the first Run takes E_FAIL, the
  // second S_FALSE, and the third and fourth find the queue empty.
  m_script->SetDefault(GraphCall::Run, refused);
  EXPECT_EQ(control->Run(), E_FAIL);
  EXPECT_EQ(control->Run(), S_FALSE);
  EXPECT_EQ(control->Run(), VFW_E_WRONG_STATE);
  EXPECT_EQ(control->Run(), VFW_E_WRONG_STATE);
  // A call nobody scripted succeeds.
  EXPECT_EQ(control->Pause(), S_OK);
}

TEST_F(ScriptedGraphTest, GettersHandOutTheAnswersValuesOnlyOnSuccess) {
  CComPtr<IGraphBuilder> graph = MakeGraph();
  CComPtr<IMediaPosition> position;
  CComPtr<IBasicVideo> video;
  CComPtr<IVideoWindow> window;
  CComPtr<IMediaControl> control;
  ASSERT_EQ(graph.QueryInterface(&position), S_OK);
  ASSERT_EQ(graph.QueryInterface(&video), S_OK);
  ASSERT_EQ(graph.QueryInterface(&window), S_OK);
  ASSERT_EQ(graph.QueryInterface(&control), S_OK);

  GraphAnswer duration;
  duration.time = 12.5;
  m_script->Queue(GraphCall::get_Duration, duration);
  m_script->Queue(GraphCall::get_Duration, E_NOTIMPL);
  // No answer holds -7, so an untouched output shows. It is reset before the second call, whose
  // failure must leave it alone.
  REFTIME length = -7;
  EXPECT_EQ(position->get_Duration(&length), S_OK);
  EXPECT_EQ(length, 12.5);
  length = -7;
  EXPECT_EQ(position->get_Duration(&length), E_NOTIMPL);
  EXPECT_EQ(length, -7);

  GraphAnswer width, height, paused, full;
  width.value = 320;
  height.value = 256;
  // A success code other than S_OK: the state must still be handed out, so a getter testing for
  // S_OK alone would fail here.
  paused.hr = VFW_S_STATE_INTERMEDIATE;
  paused.value = State_Paused;
  full.value = OATRUE;
  m_script->Queue(GraphCall::get_VideoWidth, width);
  m_script->Queue(GraphCall::get_VideoHeight, height);
  m_script->Queue(GraphCall::GetState, paused);
  m_script->Queue(GraphCall::get_FullScreenMode, full);
  LONG w = 0, h = 0, fullScreen = 0;
  OAFilterState state = State_Stopped;
  EXPECT_EQ(video->get_VideoWidth(&w), S_OK);
  EXPECT_EQ(video->get_VideoHeight(&h), S_OK);
  EXPECT_EQ(control->GetState(500, &state), VFW_S_STATE_INTERMEDIATE);
  EXPECT_EQ(window->get_FullScreenMode(&fullScreen), S_OK);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(state, State_Paused);
  EXPECT_EQ(fullScreen, OATRUE);

  // Nothing is queued for either call at this point, so E_POINTER comes from the null output and
  // not from a scripted answer.
  EXPECT_EQ(position->get_CurrentPosition(nullptr), E_POINTER);
  EXPECT_EQ(control->GetState(500, nullptr), E_POINTER);
}

TEST_F(ScriptedGraphTest, TheLogHoldsEveryCallWithItsArgumentsInOrder) {
  CComPtr<IGraphBuilder> graph = MakeGraph();
  CComPtr<IMediaEventEx> events;
  CComPtr<IMediaPosition> position;
  CComPtr<IBasicAudio> audio;
  CComPtr<IVideoWindow> window;
  ASSERT_EQ(graph.QueryInterface(&events), S_OK);
  ASSERT_EQ(graph.QueryInterface(&position), S_OK);
  ASSERT_EQ(graph.QueryInterface(&audio), S_OK);
  ASSERT_EQ(graph.QueryInterface(&window), S_OK);

  EXPECT_EQ(events->SetNotifyWindow(0, 0x40D, 0), S_OK);
  EXPECT_EQ(graph->RenderFile("C:\\MEDIA\\CLIP.MPG", nullptr), S_OK);
  EXPECT_EQ(graph->RenderFile("x", "playlist"), E_INVALIDARG);  // refused before the script
  EXPECT_EQ(position->put_CurrentPosition(12.9), S_OK);
  EXPECT_EQ(audio->put_Volume(-301), S_OK);
  EXPECT_EQ(audio->put_Balance(10000), S_OK);
  EXPECT_EQ(window->put_WindowStyle(0x46000000), S_OK);
  EXPECT_EQ(window->put_Left(160), S_OK);
  EXPECT_EQ(graph->Abort(), S_OK);

  // ElementsAre checks count and order too, so this also shows what is not logged: the four
  // QueryInterface calls and the refused RenderFile. Numbers appear in decimal, 0x40D as 1037.
  EXPECT_THAT(m_script->CallLog(),
              ElementsAre("CoCreateInstance()", "SetNotifyWindow(0, 1037, 0)",
                          "RenderFile(\"C:\\MEDIA\\CLIP.MPG\")", "put_CurrentPosition(12.9)",
                          "put_Volume(-301)", "put_Balance(10000)", "put_WindowStyle(1174405120)",
                          "put_Left(160)", "Abort()"));
  const auto calls = m_script->Calls();
  // The creation entry carries 0 in place of a graph's number; calls on the first graph made carry
  // 1.
  EXPECT_EQ(calls.front().graph, 0);
  EXPECT_EQ(calls.back().graph, 1);
  m_script->ClearCalls();
  EXPECT_TRUE(m_script->CallLog().empty());
}

TEST_F(ScriptedGraphTest, WithheldInterfacesAreRefused) {
  m_script->Withhold(IID_IBasicAudio);
  CComPtr<IGraphBuilder> graph = MakeGraph();
  CComPtr<IBasicAudio> audio;
  EXPECT_EQ(graph.QueryInterface(&audio), E_NOINTERFACE);
  EXPECT_FALSE(audio);
  CComPtr<IVideoWindow> window;
  EXPECT_EQ(graph.QueryInterface(&window), S_OK);
}

TEST_F(ScriptedGraphTest, TheMpegAudioDecoderIsFoundAsScriptedAndLogsItsDualMode) {
  CComPtr<IGraphBuilder> graph = MakeGraph();
  // Only the first search takes this answer; the second finds the queue empty, succeeds and hands
  // out a filter.
  m_script->Queue(GraphCall::FindFilterByName, VFW_E_NOT_FOUND);
  CComPtr<IBaseFilter> filter;
  EXPECT_EQ(graph->FindFilterByName("MPEG Audio Decoder", &filter), VFW_E_NOT_FOUND);
  EXPECT_FALSE(filter);

  ASSERT_EQ(graph->FindFilterByName("MPEG Audio Decoder", &filter), S_OK);
  ASSERT_TRUE(filter);
  CComPtr<IMpegAudioDecoder> decoder;
  ASSERT_EQ(filter.QueryInterface(&decoder), S_OK);
  // One refusal is queued, so the second put_DualMode succeeds. Being the last call, it is the
  // entry checked below, with AM_MPEG_AUDIO_DUAL_RIGHT logged as 2 under the number of the graph
  // the filter came from.
  m_script->Queue(GraphCall::put_DualMode, E_INVALIDARG);
  EXPECT_EQ(decoder->put_DualMode(7), E_INVALIDARG);
  EXPECT_EQ(decoder->put_DualMode(AM_MPEG_AUDIO_DUAL_RIGHT), S_OK);
  const auto calls = m_script->Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().Describe(), "put_DualMode(2)");
  EXPECT_EQ(calls.back().graph, 1);

  // A filter of that name that is not the decoder.
  m_script->Withhold(IID_IMpegAudioDecoder);
  // This same filter gave the interface earlier, so withholding also reaches objects already
  // handed out.
  CComPtr<IMpegAudioDecoder> refused;
  EXPECT_EQ(filter.QueryInterface(&refused), E_NOINTERFACE);
}

TEST_F(ScriptedGraphTest, CurrentImageTellsItsSizeThenCopiesThePackedDib) {
  CComPtr<IGraphBuilder> graph = MakeGraph();
  CComPtr<IBasicVideo> video;
  ASSERT_EQ(graph.QueryInterface(&video), S_OK);
  GraphAnswer frame;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = 2;
  header.biHeight = 1;
  header.biPlanes = 1;
  header.biBitCount = 32;
  // A packed DIB is the header followed by its pixels: 40 bytes plus 2 x 1 pixels of 4 bytes, 48
  // in all. The header is copied over the first 40, and the pixels keep 0x7F, which differs from
  // the zeroed buffer they are later copied into.
  frame.image.resize(sizeof(header) + 8, 0x7F);
  std::memcpy(frame.image.data(), &header, sizeof(header));
  m_script->SetDefault(GraphCall::GetCurrentImage, frame);

  LONG size = 0;
  ASSERT_EQ(video->GetCurrentImage(&size, nullptr), S_OK);
  EXPECT_EQ(size, static_cast<LONG>(frame.image.size()));
  // Rounds up to whole LONGs, the element type the call takes: 48 bytes give 12 elements, 49 would
  // give 13.
  std::vector<LONG> buffer((size + 3) / 4, 0);
  // One byte short, and in a variable of its own so that size still holds 48 for the call that
  // must succeed.
  LONG tooSmall = size - 1;
  EXPECT_EQ(video->GetCurrentImage(&tooSmall, buffer.data()), E_OUTOFMEMORY);
  ASSERT_EQ(video->GetCurrentImage(&size, buffer.data()), S_OK);
  EXPECT_EQ(std::memcmp(buffer.data(), frame.image.data(), frame.image.size()), 0);
  // The buffer is logged as 1, not as its address, so the expected text does not change between
  // runs.
  EXPECT_EQ(m_script->CallLog().back(), "GetCurrentImage(" + std::to_string(size) + ", 1)");
}

TEST_F(ScriptedGraphTest, AScriptedCreationFailureMakesNoGraph) {
  m_script->Queue(GraphCall::Create, E_OUTOFMEMORY);
  void* graph = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &graph),
            E_OUTOFMEMORY);
  EXPECT_EQ(graph, nullptr);
  // A refused creation is not counted, and it used up the only queued failure. The count is of
  // graphs made, not graphs alive: each temporary below is released at the end of its statement.
  EXPECT_EQ(m_script->GraphsMade(), 0);
  EXPECT_TRUE(MakeGraph());
  EXPECT_TRUE(MakeGraph());
  EXPECT_EQ(m_script->GraphsMade(), 2);
}

TEST(ScopedScriptedGraphTest, TheClassThatStoodBeforeComesBack) {
  // Whatever the layer itself registers for the graph is put aside and restored around the test.
  plat::ClassCreator original = plat::FindBuiltinClass(CLSID_FilterGraph);
  int markerMade = 0;
  // The marker is recognised by its error code and its count. It captures a local by reference, so
  // it must be revoked before the test returns.
  plat::RegisterBuiltinClass(CLSID_FilterGraph, [&markerMade](REFIID, void** ppv) {
    ++markerMade;
    *ppv = nullptr;
    return E_ACCESSDENIED;
  });
  {
    plat::ScopedScriptedGraph outer(std::make_shared<GraphScript>());
    auto inner = std::make_shared<GraphScript>();
    {
      plat::ScopedScriptedGraph installed(inner);
      EXPECT_TRUE(MakeGraph());
      EXPECT_EQ(inner->GraphsMade(), 1);
    }
    // The outer script answers again; inner's count staying at 1 shows that its ended installation
    // receives no further creations.
    EXPECT_TRUE(MakeGraph());
    EXPECT_EQ(inner->GraphsMade(), 1);
  }
  void* graph = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &graph),
            E_ACCESSDENIED);
  // Only the direct creation above reached the marker; both MakeGraph calls were answered by
  // scripts.
  EXPECT_EQ(markerMade, 1);

  // The second case starts with no class registered, and the installation must leave it that way
  // when it ends.
  plat::RevokeBuiltinClass(CLSID_FilterGraph);
  {
    plat::ScopedScriptedGraph installed(std::make_shared<GraphScript>());
  }
  EXPECT_FALSE(plat::FindBuiltinClass(CLSID_FilterGraph));
  // The registration outlasts this test, so a class found at the start is put back for the tests
  // that follow.
  if (original) plat::RegisterBuiltinClass(CLSID_FilterGraph, std::move(original));
}

}  // namespace
