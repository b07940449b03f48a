/*
 * Counts locks in one process-wide atomic; relaxed ordering is enough for the count itself, but it
 * orders no other memory between threads.
 */
#include "platform/com/ModuleLock.h"

#include <atomic>
#include <cassert>

namespace {

std::atomic<long> g_locks{0};

}  // namespace

void AfxOleLockApp() { g_locks.fetch_add(1, std::memory_order_relaxed); }

void AfxOleUnlockApp() {
  long current = g_locks.load(std::memory_order_relaxed);
  // A failed exchange reloads current, so the zero test runs again before each attempt and the
  // count cannot drop below 0.
  do {
    assert(current > 0 && "AfxOleUnlockApp without a matching AfxOleLockApp");
    if (current <= 0) return;
  } while (!g_locks.compare_exchange_weak(current, current - 1, std::memory_order_relaxed));
}

bool AfxOleCanExitApp() { return g_locks.load(std::memory_order_relaxed) == 0; }
