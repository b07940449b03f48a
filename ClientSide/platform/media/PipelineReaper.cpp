#include "platform/media/PipelineReaper.h"

#include <malloc.h>

#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/Condition.h"
#include "platform/core/Immortal.h"

namespace plat {
namespace {

class Reaper {
 public:
  void Hand(GstElementPtr pipeline) {
    std::lock_guard lock(m_mutex);
    if (!m_started) {
      // Never joined: the reaper lives as long as the process, like GStreamer's own threads.
      std::thread([this] { Run(); }).detach();
      m_started = true;
    }
    m_queue.push_back(std::move(pipeline));
    ++m_handed;
    m_changed.NotifyAll();
  }

  bool WaitUntilDone(DWORD timeoutMs) {
    std::unique_lock lock(m_mutex);
    const uint64_t target = m_handed;
    return BlockUntil(lock, m_changed, DeadlineAfter(timeoutMs), [&] { return m_reaped >= target; }) ==
           WaitOutcome::Ready;
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      BlockUntil(lock, m_changed, std::nullopt, [&] { return !m_queue.empty(); });
      GstElementPtr pipeline = std::move(m_queue.front());
      m_queue.pop_front();
      lock.unlock();
      gst_element_set_state(pipeline.get(), GST_STATE_NULL);
      pipeline.reset();
      lock.lock();
      ++m_reaped;
      m_changed.NotifyAll();
      // A pipeline's decoder threads each leave an allocator arena behind full of freed
      // frames, which the allocator keeps for the process otherwise: measured, a dozen
      // open/play/close cycles of a 720p clip kept a gigabyte more.
      if (m_queue.empty()) {
        lock.unlock();
        malloc_trim(0);
        lock.lock();
      }
    }
  }

  std::mutex m_mutex;
  Condition m_changed;
  // --- Guarded by m_mutex.
  bool m_started = false;
  std::deque<GstElementPtr> m_queue;
  uint64_t m_handed = 0;
  uint64_t m_reaped = 0;
};

Reaper& TheReaper() {
  // Pipelines may still be handed over from static destructors at exit.
  static Immortal<Reaper> reaper;
  return reaper.value;
}

}  // namespace

void ReapPipeline(GstElementPtr pipeline) {
  if (pipeline) TheReaper().Hand(std::move(pipeline));
}

bool WaitForReapedPipelines(DWORD timeoutMs) { return TheReaper().WaitUntilDone(timeoutMs); }

}  // namespace plat
