// The graph's video path against GStreamer's own tools on the same clip in the same run:
// RenderFile until the renderer window shows the first frame, against a playbin prerolling into
// a BGRx app sink; the CPU time of playing 10 s of 1280 x 720 into the renderer window (at the
// native size and at half of it), against gst-launch-1.0 playbin into videoconvert and a clocked
// fake sink; and one GetCurrentImage. The window's pixels reach the headless screen by one copy
// per frame, which the fake sink of the reference does not make.
// Each ratio is ours over theirs (below 1 is faster). Windows go to the headless presenter.
#include <benchmark/benchmark.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchClip.h"
#include "ToolRun.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjBase.h"
#include "platform/display/PresenterTable.h"
#include "platform/media/FilterGraph.h"
#include "platform/ui/MessageApi.h"
#include "support/TestSandbox.h"

namespace {

using jovbench::Clip720p;
using jovbench::CpuSeconds;

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void PumpPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

struct Graph {
  CComPtr<IGraphBuilder> builder;
  CComPtr<IMediaControl> control;
  CComPtr<IMediaEventEx> events;
  CComPtr<IBasicVideo> video;
  CComPtr<IVideoWindow> window;
  CComPtr<IMediaPosition> position;

  bool Open(const std::string& path) {
    return CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            reinterpret_cast<void**>(&builder)) == S_OK &&
           builder->RenderFile(path.c_str(), nullptr) == S_OK && builder.QueryInterface(&control) == S_OK &&
           builder.QueryInterface(&events) == S_OK && builder.QueryInterface(&video) == S_OK &&
           builder.QueryInterface(&window) == S_OK;
  }
};

// The topmost window of the headless screen shows a frame: the clip's picture is not black in
// the middle.
bool TopWindowShowsAFrame() {
  plat::HeadlessPresenter* screen = plat::CurrentHeadlessPresenter();
  if (!screen || screen->ZOrder().empty()) return false;
  const CRect shown = screen->ShownRect(screen->ZOrder().back());
  const auto picture = screen->Snapshot(nullptr);
  return picture && (picture->PixelAt(shown.CenterPoint().x, shown.CenterPoint().y) & 0xFFFFFF) != 0;
}

// Plain GStreamer: playbin prerolled into a BGRx app sink, the frame pulled.
bool PrerollIntoAppSink(const std::string& path) {
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GError* error = nullptr;
  GstElement* sink = gst_parse_bin_from_description("videoconvert ! video/x-raw,format=BGRx ! appsink name=frames",
                                                    TRUE, &error);
  if (error) g_error_free(error);
  if (!playbin || !sink) return false;
  const std::string uri = "file://" + path;
  g_object_set(playbin, "uri", uri.c_str(), "video-sink", sink, nullptr);
  gst_element_set_state(playbin, GST_STATE_PAUSED);
  bool ok = gst_element_get_state(playbin, nullptr, nullptr, GST_CLOCK_TIME_NONE) == GST_STATE_CHANGE_SUCCESS;
  if (ok) {
    GstElement* appsink = gst_bin_get_by_name(GST_BIN(sink), "frames");
    GstSample* sample = appsink ? gst_app_sink_pull_preroll(GST_APP_SINK(appsink)) : nullptr;
    ok = sample != nullptr;
    if (sample) gst_sample_unref(sample);
    if (appsink) gst_object_unref(appsink);
  }
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
  return ok;
}

void BM_OpenToFirstFrameAgainstPlaybin(benchmark::State& state) {
  if (!jovbench::ReadyToPlay(state)) return;
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    {
      Graph graph;
      if (!graph.Open(Clip720p()) || graph.window->put_Visible(OATRUE) != S_OK) {
        state.SkipWithError("the graph did not open the clip");
        return;
      }
      while (!TopWindowShowsAFrame()) PumpPending();
      const double elapsed = SecondsSince(start);
      state.SetIterationTime(elapsed);
      ours += elapsed;
    }
    PumpPending();
    const Clock::time_point reference = Clock::now();
    if (!PrerollIntoAppSink(Clip720p())) {
      state.SkipWithError("playbin did not preroll the clip");
      return;
    }
    theirs += SecondsSince(reference);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours * 1000 / runs;
  state.counters["playbin_ms"] = theirs * 1000 / runs;
  state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_OpenToFirstFrameAgainstPlaybin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlaybackCpuAgainstGstLaunch(benchmark::State& state) {
  if (!jovbench::ReadyToPlay(state)) return;
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    const double cpuStart = CpuSeconds(RUSAGE_SELF);
    {
      Graph graph;
      const LONG width = static_cast<LONG>(state.range(0));
      if (!graph.Open(Clip720p()) || graph.window->put_Width(width) != S_OK ||
          graph.window->put_Height(width * 9 / 16) != S_OK || graph.window->put_Visible(OATRUE) != S_OK ||
          FAILED(graph.control->Run())) {
        state.SkipWithError("the graph did not play the clip");
        return;
      }
      LONG code = 0;
      LONG_PTR first = 0;
      LONG_PTR second = 0;
      // The window thread's loop paints each frame as it comes, until the end of the clip.
      for (;;) {
        PumpPending();
        if (graph.events->GetEvent(&code, &first, &second, 5) == S_OK && code == EC_COMPLETE) break;
      }
    }
    PumpPending();
    ours += CpuSeconds(RUSAGE_SELF) - cpuStart;

    // The tool's start (GStreamer's set-up included) is left out as ours is: a pipeline of one
    // buffer measures it.
    std::optional<NetToolTime> tool = RunNetOfStart(
        {"gst-launch-1.0", "-q", "playbin", "uri=file://" + Clip720p(),
         "video-sink=videoconvert ! video/x-raw,format=BGRx ! fakesink sync=true"},
        {"gst-launch-1.0", "-q", "fakesrc", "num-buffers=1", "!", "fakesink"});
    if (!tool) {
      state.SkipWithError("gst-launch-1.0 did not play the clip");
      return;
    }
    theirs += tool->cpuSeconds;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["ours_cpu_ms"] = ours * 1000 / runs;
  state.counters["gst_launch_cpu_ms"] = theirs * 1000 / runs;
  state.counters["ratio"] = ours / theirs;
}
// The argument is the window's width: the native 1280, or 640 where the picture is scaled down
// as it is converted.
BENCHMARK(BM_PlaybackCpuAgainstGstLaunch)->Arg(1280)->Arg(640)->Unit(benchmark::kSecond)->Iterations(2);

// The frame of a paused 1280 x 720 clip as a packed DIB.
void BM_GetCurrentImage(benchmark::State& state) {
  setenv("JOV_AUDIO_SINK", "fakesink sync=true", 1);
  Graph graph;
  if (Clip720p().empty() || !graph.Open(Clip720p())) {
    state.SkipWithError("the graph did not open the clip");
    return;
  }
  OAFilterState paused = State_Stopped;
  if (FAILED(graph.control->Pause()) || FAILED(graph.control->GetState(5000, &paused)) ||
      graph.builder.QueryInterface(&graph.position) != S_OK || graph.position->put_CurrentPosition(1.0) != S_OK) {
    state.SkipWithError("the graph did not pause");
    return;
  }
  PumpPending();
  LONG size = 0;
  if (graph.video->GetCurrentImage(&size, nullptr) != S_OK) {
    state.SkipWithError("no current image");
    return;
  }
  std::vector<LONG> image(static_cast<size_t>(size) / sizeof(LONG) + 1);
  for (auto _ : state) {
    LONG bytes = 0;
    graph.video->GetCurrentImage(&bytes, nullptr);
    bytes = size;
    benchmark::DoNotOptimize(graph.video->GetCurrentImage(&bytes, image.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
}
BENCHMARK(BM_GetCurrentImage)->Unit(benchmark::kMicrosecond);

}  // namespace
