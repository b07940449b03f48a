// The cost of one trace line: while logging is off (the lock and the flag test only) and while
// it is on (a directory query, an open, an append and a close per line).
#include <benchmark/benchmark.h>

#include "control/CTivanoApp.h"
#include "net/WriteTrace.h"
#include "support/TestSandbox.h"

namespace {

void SetLogging(BOOL on) {
  theApp.m_csLog.Lock();
  theApp.m_bLogInfo = on;
  theApp.m_csLog.Unlock();
}

void BM_WriteTraceOff(benchmark::State& state) {
  SetLogging(FALSE);
  for (auto _ : state) WriteTrace("CTivanoCtrl::OnDraw Failed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteTraceOff)->ThreadRange(1, 2);

void BM_WriteTraceOn(benchmark::State& state) {
  SetLogging(TRUE);
  for (auto _ : state) WriteTrace("Opening : HTTP://MEDIA.EXAMPLE/CLIPS/INTRO.WMV");
  state.SetItemsProcessed(state.iterations());
  SetLogging(FALSE);
}
BENCHMARK(BM_WriteTraceOn)->ThreadRange(1, 2);

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace

// The library reads its settings while it loads, so the benchmarks run in a sandbox of their
// own (registry, temporary and current directory) and never touch the user's files.
int main(int argc, char** argv) { return jovtest::RunInSandbox(argc, argv, RunBenchmarks); }
