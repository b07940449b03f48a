// The control's own costs on the scripted graph, each beside the engine alone: one play tick
// (position, bar update, status text and its event) and one open from Open to the open's end
// (the worker, its sends to the window thread and the steps after the open).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "control/CTivanoCtrl.h"
#include "platform/com/ComObject.h"
#include "platform/com/OleObject.h"
#include "support/graph/GraphScript.h"
#include "support/graph/ScopedScriptedGraph.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageApi.h"
#include "player/CPlayer.h"

namespace {

void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// A control activated in a host window on the scripted graph.
class ControlOnScreen {
 public:
  ControlOnScreen() {
    plat::GraphAnswer length;
    length.time = 3600;
    m_script->SetDefault(plat::GraphCall::get_Duration, length);
    m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr);
    CComPtr<IOleObject> object;
    plat::CreateComInstance<CTivanoCtrl>(IID_IOleObject, reinterpret_cast<void**>(&object));
    m_object = object;
    CRect position(0, 0, 400, 316);
    m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, m_host.GetSafeHwnd(), &position);
    m_ctrl = &static_cast<CTivanoCtrl&>(*m_object);
    Pump();
  }
  ~ControlOnScreen() {
    m_object->Close(OLECLOSE_NOSAVE);
    Pump();
  }
  // Opens and waits for the worker, serving its sends.
  void Open(const char* locator) {
    m_ctrl->Open(locator);
    while (m_ctrl->IsOpenWorkerRunning()) {
      Pump();
      std::this_thread::yield();
    }
    Pump();
  }

  std::shared_ptr<plat::GraphScript> m_script = std::make_shared<plat::GraphScript>();
  plat::ScopedScriptedGraph m_installed{m_script};
  CWnd m_host;
  CComPtr<IOleObject> m_object;
  CTivanoCtrl* m_ctrl = nullptr;
};

void BM_ControlPlayTick(benchmark::State& state) {
  ControlOnScreen screen;
  screen.Open("C:\\MEDIA\\CLIP.MPG");
  for (auto _ : state) {
    ::SendMessageA(screen.m_ctrl->GetSafeHwnd(), WM_TIMER, IDT_PLAY, 0);
    screen.m_script->ClearCalls();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EngineTickAlone(benchmark::State& state) {
  ControlOnScreen screen;
  screen.Open("C:\\MEDIA\\CLIP.MPG");
  CPlayer& player = *screen.m_ctrl->GetPlayer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(player.GetPosition());
    screen.m_script->ClearCalls();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ControlOpenToOpened(benchmark::State& state) {
  ControlOnScreen screen;
  for (auto _ : state) {
    screen.Open("C:\\MEDIA\\CLIP.MPG");
    screen.m_ctrl->Close();
    Pump();
    screen.m_script->ClearCalls();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_EngineOpenAlone(benchmark::State& state) {
  ControlOnScreen screen;
  CPlayer& player = *screen.m_ctrl->GetPlayer();
  for (auto _ : state) {
    player.CreateGraph();
    player.OpenMedia("C:\\MEDIA\\CLIP.MPG");
    player.CloseMedia();
    Pump();
    screen.m_script->ClearCalls();
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ControlPlayTick);
BENCHMARK(BM_EngineTickAlone);
BENCHMARK(BM_ControlOpenToOpened);
BENCHMARK(BM_EngineOpenAlone);
